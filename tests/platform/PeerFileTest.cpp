// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PeerFile.h"
#include "platform/linux/AppIdentity.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrum;

namespace {

template <std::size_t N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void makeFifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// Every file here would hang a plain open() or read() for ever, or fill the memory, if it were
// read like a file of our own.
TEST(PeerFileTest, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    writeFile(at("small"), "name=org.example.App\n");
    writeFile(at("empty"), {});
    writeFile(at("at-limit"), QByteArray(64, 'x'));
    writeFile(at("over-limit"), QByteArray(65, 'x'));
    makeFifo(at("fifo"));
    ASSERT_TRUE(QFile::link(at("fifo"), at("link-to-fifo")));
    ASSERT_TRUE(QFile::link(at("small"), at("link-to-small")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("link-to-zero")));
    // A gigabyte that takes no disk: its size alone refuses it.
    {
        QFile huge(at("huge"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(1) << 30));
    }

    struct Case {
        const char* what;
        QString path;
        qint64 limit;
        std::optional<QByteArray> bytes;
    };
    const Case cases[] = {
        {"a small file", at("small"), 64, QByteArray("name=org.example.App\n")},
        {"an empty file", at("empty"), 64, QByteArray()},
        {"a file at the limit", at("at-limit"), 64, QByteArray(64, 'x')},
        {"a file one byte over the limit", at("over-limit"), 64, std::nullopt},
        {"a huge file", at("huge"), 256 * 1024, std::nullopt},
        {"a FIFO without a writer", at("fifo"), 64, std::nullopt},
        {"a link to a FIFO", at("link-to-fifo"), 64, std::nullopt},
        {"a link to a regular file", at("link-to-small"), 64, QByteArray("name=org.example.App\n")},
        {"a device that never ends", QStringLiteral("/dev/zero"), 64, std::nullopt},
        {"a link to that device", at("link-to-zero"), 64, std::nullopt},
        {"a terminal", QStringLiteral("/dev/tty"), 64, std::nullopt},
        {"a folder", dir.path(), 64, std::nullopt},
        {"a missing file", at("missing"), 64, std::nullopt},
        {"no room at all", at("small"), -1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(peerfile::read(c.path, c.limit), c.bytes) << c.what;
}

TEST(PeerFileTest, ProcFilesWithoutASizeAreReadUpToTheLimit)
{
    // /proc reports a size of 0 for what may be long.
    const QString maps = QStringLiteral("/proc/self/maps");
    const auto whole = peerfile::read(maps, 16 * 1024 * 1024);
    ASSERT_TRUE(whole.has_value());
    ASSERT_GT(whole->size(), 4096) << "the map of a Qt test program spans more than one step of the reading";
    EXPECT_TRUE(whole->contains("[stack]"));
    EXPECT_EQ(peerfile::read(maps, 100), std::nullopt) << "longer than the limit";
    EXPECT_EQ(peerfile::processName(::getpid()), QStringLiteral("test_platform").left(15));
}

TEST(PeerFileTest, LinkTargets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&dir](const QString& name) { return dir.filePath(name); };
    writeFile(at(QStringLiteral("app")), {});
    // A file whose own name ends like that, still there.
    writeFile(at(QStringLiteral("odd (deleted)")), {});
    struct Case {
        const char* what;
        QString link;
        QString target;
        QString expected;
    };
    const Case cases[] = {
        {"a file", QStringLiteral("exe"), at(QStringLiteral("app")), at(QStringLiteral("app"))},
        // What the kernel shows for an executable replaced by a package upgrade: the new file is
        // at the old path.
        {"a replaced file", QStringLiteral("replaced"), at(QStringLiteral("app (deleted)")), at(QStringLiteral("app"))},
        {"a deleted file", QStringLiteral("deleted"), at(QStringLiteral("gone (deleted)")), at(QStringLiteral("gone"))},
        {"a name that ends so", QStringLiteral("odd"), at(QStringLiteral("odd (deleted)")),
            at(QStringLiteral("odd (deleted)"))},
        {"a relative target", QStringLiteral("relative"), QStringLiteral("app"), at(QStringLiteral("app"))},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(at(c.link)).constData()), 0);
        EXPECT_EQ(peerfile::linkTarget(at(c.link)), c.expected) << c.what;
    }
    EXPECT_EQ(peerfile::linkTarget(at(QStringLiteral("app"))), QString()) << "not a link";
    EXPECT_EQ(peerfile::linkTarget(at(QStringLiteral("missing"))), QString());
}

// A process that arranges its files against whoever reads them: the reading ends, and what is
// left tells the application.
TEST(AppIdentityTest, HostileProcessFilesAreSkipped)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    writeFile(bin + QStringLiteral("/chat"), {});
    ASSERT_TRUE(QFile::setPermissions(bin + QStringLiteral("/chat"), QFile::ReadOwner | QFile::ExeOwner));
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Chat\nExec=chat\n", {}, {});
    ASSERT_TRUE(entry.has_value());
    const QList<InstalledProgram> installed{InstalledProgram::of(QStringLiteral("org.example.Chat"), *entry, {bin})};
    const QByteArray launched = raw("GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Launched.desktop\0");

    enum class Trap { none, fifoInfo, deviceInfo, hugeInfo, fifoEnviron, hugeEnviron };
    struct Case {
        const char* what;
        Trap trap;
        QString exe;
        std::optional<QString> id;
    };
    const QString chat = bin + QStringLiteral("/chat");
    const QString unknown = bin + QStringLiteral("/unknown");
    const Case cases[] = {
        {"its sandbox file is a FIFO", Trap::fifoInfo, unknown, QStringLiteral("org.example.Launched")},
        {"its sandbox file is a device", Trap::deviceInfo, unknown, QStringLiteral("org.example.Launched")},
        {"its sandbox file is huge", Trap::hugeInfo, unknown, QStringLiteral("org.example.Launched")},
        {"its environment is a FIFO", Trap::fifoEnviron, unknown, QStringLiteral("unknown")},
        {"its environment is huge", Trap::hugeEnviron, unknown, QStringLiteral("unknown")},
        {"its program, as it runs", Trap::none, chat, QStringLiteral("org.example.Chat")},
        {"its program, replaced since it started", Trap::none, chat + QStringLiteral(" (deleted)"),
            QStringLiteral("org.example.Chat")},
    };
    const QString proc = root.filePath(QStringLiteral("proc"));
    qint64 pid = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = proc + QLatin1Char('/') + QString::number(++pid);
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/root")));
        ASSERT_EQ(::symlink(QFile::encodeName(c.exe).constData(),
                      QFile::encodeName(base + QStringLiteral("/exe")).constData()),
            0);
        writeFile(base + QStringLiteral("/cmdline"), QFile::encodeName(c.exe) + '\0');
        writeFile(base + QStringLiteral("/cgroup"), "0::/\n");
        const QString info = base + QStringLiteral("/root/.flatpak-info");
        const QString environ = base + QStringLiteral("/environ");
        switch (c.trap) {
        case Trap::fifoInfo:
            makeFifo(info);
            break;
        case Trap::deviceInfo:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), info));
            break;
        case Trap::hugeInfo: {
            QFile huge(info);
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
            huge.write("[Application]\nname=org.example.Huge\n");
            ASSERT_TRUE(huge.resize(qint64(1) << 30));
            break;
        }
        case Trap::fifoEnviron:
            makeFifo(environ);
            break;
        case Trap::hugeEnviron:
            writeFile(environ, launched + QByteArray(1024 * 1024, 'x'));
            break;
        case Trap::none:
            break;
        }
        if (!QFileInfo::exists(environ) && c.trap != Trap::fifoEnviron)
            writeFile(environ, c.trap == Trap::none ? QByteArray() : launched);
        EXPECT_EQ(appidentity::resolve(pid, proc, installed), c.id);
    }
}

} // namespace
