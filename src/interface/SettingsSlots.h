#pragma once

#include <functional>

class QWidget;

namespace kestrum {

class MenuBarApps;
class TrackToastSettings;

// The blocks of the settings page that other subsystems own. The page asks for them here and
// places what it gets.
namespace settings {

// The song announcement's settings in the section "Bedienung": `preview` shows the wing once,
// `hasArtwork` tells whether the current song has a cover.
QWidget* trackToastView(TrackToastSettings& settings, std::function<void()> preview, bool hasArtwork, QWidget* parent);

// The section "Menüleiste": the menu bar apps' settings, placed as they are.
QWidget* menuBarAppsView(MenuBarApps& store, QWidget* parent);

} // namespace settings
} // namespace kestrum
