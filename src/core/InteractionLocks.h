// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialogs.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace kestrum {

// The panel's interaction locks: while one is held (an open panel, a share, a capture) hovering
// away does not close the panel. Main thread only.
class InteractionLocks : public QObject {
    Q_OBJECT

public:
    int count() const { return m_count; }
    void raise() { ++m_count; }
    // Never below none.
    void lower() { m_count = std::max(0, m_count - 1); }

private:
    int m_count = 0;
};

// Shows an open panel above the notch panel and holds an interaction lock until it is closed.
// The completion gets the chosen URLs (empty on cancel) and runs before the lock is lowered.
void presentOpenPanel(FileDialogs& dialogs, InteractionLocks& locks, const FileDialogRequest& request,
    std::function<void(QList<QUrl>)> completion);

} // namespace kestrum
