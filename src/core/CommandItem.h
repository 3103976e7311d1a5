// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

namespace kestrum {

// One menu command of the target application.
struct CommandItem {
    QUuid id;
    QString name;
    QString keys;
    // The accessibility backend's handle of the menu entry.
    quint64 element = 0;
    qint32 pid = 0;
    bool enabled = false;
};

} // namespace kestrum
