// SPDX-License-Identifier: GPL-3.0-or-later
// The application another process belongs to, read from its files under a fake /proc: the
// input is split at 0x1E into the target of its exe link, that of its cwd link (a leading "@"
// stands for the folder of the installed programs), its cmdline, environ, cgroup and sandbox file
// (root/.flatpak-info), its tray item's Id, its windows' classes (one a line) and two installed
// desktop entries, whose programs are found in that folder. Whatever the files say, the answer is a valid
// desktop id or none, and the same when asked again.

#include "FuzzSupport.h"

#include "platform/linux/AppIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

using namespace kestrum;

namespace {

constexpr qint64 kPid = 4242;

struct Tree {
    QTemporaryDir dir;
    QString bin;
    QString proc;
    QString base;

    Tree()
    {
        bin = dir.filePath(QStringLiteral("bin"));
        proc = dir.filePath(QStringLiteral("proc"));
        base = proc + QStringLiteral("/") + QString::number(kPid);
        QDir().mkpath(bin);
        QDir().mkpath(base + QStringLiteral("/root"));
        for (const char* program : {"app", "python3", "tray.py", "env"}) {
            QFile f(bin + QLatin1Char('/') + QLatin1String(program));
            f.open(QIODevice::WriteOnly);
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    void write(const char* name, const QByteArray& bytes) const
    {
        QFile f(base + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    void link(const char* name, QByteArray target) const
    {
        const QByteArray path = QFile::encodeName(base + QLatin1String(name));
        ::unlink(path.constData());
        if (target.startsWith('@'))
            target.replace(0, 1, QFile::encodeName(bin));
        if (!target.isEmpty() && !target.contains('\0')) [[maybe_unused]]
            int ignored = ::symlink(target.constData(), path.constData());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Tree tree;
    const QList<QByteArray> parts = fuzz::bytes(data, size).split('\x1e');
    const auto part = [&parts](qsizetype i) { return parts.value(i); };
    tree.link("/exe", part(0));
    tree.link("/cwd", part(1));
    tree.write("/cmdline", part(2));
    tree.write("/environ", part(3));
    tree.write("/cgroup", part(4));
    tree.write("/root/.flatpak-info", part(5));
    const QString itemId = QString::fromUtf8(part(6));
    QStringList classes;
    for (const QByteArray& line : part(7).split('\n'))
        if (!line.isEmpty())
            classes.append(QString::fromUtf8(line));
    QList<InstalledProgram> installed;
    const char* ids[] = {"org.example.App", "org.example.Other"};
    for (int i = 0; i < 2; ++i)
        if (const auto entry = DesktopEntry::parse(part(8 + i), QString(), QString()))
            installed.append(InstalledProgram::of(QLatin1String(ids[i]), *entry, {tree.bin}));

    appidentity::programOf(kPid, tree.proc);
    const auto id = appidentity::resolve(kPid, tree.proc, installed, itemId, classes);
    if (id && !appidentity::isDesktopId(*id))
        std::abort();
    if (appidentity::resolve(kPid, tree.proc, installed, itemId, classes) != id)
        std::abort();
    return 0;
}
