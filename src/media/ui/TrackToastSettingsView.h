// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/Capsule.h"
#include "ui/kit/Switch.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;

namespace kestrum {

class Model;
class TrackToastSettings;
namespace kit {
class Capsule;
class Switch;
} // namespace kit

// The controls of the song wing's settings, as the settings page places them: the switch, the
// display time and a test of the wing with the current song. Every change is stored at once.
class TrackToastSettingsView : public QWidget {
    Q_OBJECT

public:
    // The test needs the wing switched on and a cover to show.
    static bool testEnabled(bool enabled, bool hasArtwork) { return enabled && hasArtwork; }

    // `preview` shows the wing once with the current song; `hasArtwork` whether a cover is there.
    TrackToastSettingsView(
        TrackToastSettings& settings, std::function<void()> preview, bool hasArtwork, QWidget* parent = nullptr);
    // The view for the model's settings: its preview plays the wing, and it follows the cover.
    static TrackToastSettingsView* forModel(Model& model, QWidget* parent);
    // The cover came or went.
    void setHasArtwork(bool hasArtwork);

    kit::Switch* toggle() const { return m_toggle; }
    QComboBox* picker() const { return m_picker; }
    kit::Capsule* testButton() const { return m_test; }
    QLabel* explanation() const { return m_explanation; }

private:
    void refresh();

    TrackToastSettings& m_settings;
    std::function<void()> m_preview;
    bool m_hasArtwork;
    kit::Switch* m_toggle;
    QComboBox* m_picker;
    kit::Capsule* m_test;
    QLabel* m_explanation;
};

} // namespace kestrum
