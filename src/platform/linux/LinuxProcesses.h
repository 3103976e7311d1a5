// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Processes.h"

namespace kestrum {

class LinuxProcesses final : public Processes {
public:
    QString executablePath() override;
    qint64 processId() override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    void terminate() override;
};

} // namespace kestrum
