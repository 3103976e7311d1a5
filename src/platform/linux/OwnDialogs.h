// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QWindow;

namespace kestrum {

// This program's dialogs that are up (its open and save panels): visible top-level windows a
// window manager manages, which show above the notch panel. Empty without a GUI application.
QList<QWindow*> ownDialogs();

} // namespace kestrum
