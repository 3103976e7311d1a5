// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StatusItems.h"

#include <functional>
#include <memory>

class QWidget;

namespace kestrum {

inline const QString kStopRecordingTitle = QStringLiteral("Aufnahme beenden");

// The control that ends a running recording, for as long as it is held. Where a tray host shows
// the tray's items, the tray's item; on a desktop without one (a bare window manager, plain
// GNOME) a button of our own at the top centre of the primary screen, where the notch is while no
// capture hides it. `trayAvailable` is asked for each recording: a tray host may come and go.
std::unique_ptr<StatusItem> makeRecordingStop(
    StatusItems& tray, const std::function<bool()>& trayAvailable, std::function<void()> stop);

// The window of the button, for tests; null for the tray's item.
QWidget* recordingStopWindow(const StatusItem& item);

} // namespace kestrum
