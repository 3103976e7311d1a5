// SPDX-License-Identifier: GPL-3.0-or-later
// The login item's entry in the autostart folder, as its status reads it, against the
// desktop-entry reader that starts programs: on exactly when that reader would start the program
// from the entry and nothing switches it off. "@@" in the input stands for a folder that holds the
// program as "@@/dir/a b/kestrum".

#include "FuzzSupport.h"

#include "platform/DesktopEntry.h"
#include "platform/linux/XdgAutostartLoginItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kestrum;

namespace {

struct Folder {
    QTemporaryDir root;
    QString program = root.path() + QStringLiteral("/dir/a b/kestrum");
    XdgAutostartLoginItems items{root.path() + QStringLiteral("/autostart"), program,
        QStringList{root.path() + QStringLiteral("/system")}};

    Folder()
    {
        QDir().mkpath(QFileInfo(program).path());
        QDir().mkpath(root.path() + QStringLiteral("/autostart"));
        QFile file(program);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::ExeOwner))
            qFatal("cannot make the program file");
    }
};

// What the launcher starts from the entry, as a file; empty for nothing.
QString started(const DesktopEntry& entry)
{
    if (entry.hidden || !entry.autostartEnabled || !entry.installed())
        return {};
    const auto commands = entry.commands({});
    if (!commands || commands->isEmpty() || commands->constFirst().isEmpty())
        return {};
    return QFileInfo(DesktopEntry::findProgram(commands->constFirst().constFirst())).canonicalFilePath();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    QByteArray content = fuzz::bytes(data, size);
    content.replace("@@", folder.root.path().toUtf8());
    QFile file(folder.items.entryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write the entry");
    file.close();

    const auto entry = DesktopEntry::parse(content, file.fileName(), QString());
    const bool starts = entry && started(*entry) == QFileInfo(folder.program).canonicalFilePath();
    const LoginItemStatus status = folder.items.status();
    if ((status == LoginItemStatus::enabled) != starts)
        qFatal("the login item reads as %d while the launcher %s the program from it", int(status),
            starts ? "starts" : "does not start");
    return 0;
}
