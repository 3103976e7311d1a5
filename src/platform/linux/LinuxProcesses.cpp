// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxProcesses.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>

namespace kestrum {

QString LinuxProcesses::executablePath()
{
    return QCoreApplication::applicationFilePath();
}

qint64 LinuxProcesses::processId()
{
    return QCoreApplication::applicationPid();
}

bool LinuxProcesses::startDetached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached();
}

void LinuxProcesses::terminate()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace kestrum
