// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopEntry.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "platform/sim/SimDefaults.h"
#include "setup/LoginItemStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

void makeProgram(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

struct XdgAutostartLoginItemsTest : ::testing::Test {
    QTemporaryDir root;
    QString autostart = root.path() + QStringLiteral("/config/autostart");
    QString system = root.path() + QStringLiteral("/etc/xdg/autostart");
    QString program = root.path() + QStringLiteral("/bin/kestrum");

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        makeProgram(program);
    }
    XdgAutostartLoginItems items(const QString& exe = {}) const
    {
        return XdgAutostartLoginItems(autostart, exe.isEmpty() ? program : exe, QStringList{system});
    }
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray execLine(const QString& exe) const { return "Exec=" + XdgAutostartLoginItems::execValue(exe).toUtf8(); }

    QByteArray entry() const
    {
        QFile file(autostart + QStringLiteral("/org.kestrum.Kestrum.desktop"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeEntry(const QByteArray& content) const
    {
        writeFile(autostart + QStringLiteral("/org.kestrum.Kestrum.desktop"), content);
    }
};

TEST_F(XdgAutostartLoginItemsTest, RegisterWritesTheEntryAndUnregisterRemovesIt)
{
    XdgAutostartLoginItems items = this->items();
    EXPECT_EQ(items.entryPath(), autostart + QStringLiteral("/org.kestrum.Kestrum.desktop"));
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);

    EXPECT_EQ(items.registerMainApp(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);
    EXPECT_EQ(entry(),
        QByteArray("[Desktop Entry]\nType=Application\nName=Kestrum\nExec=\"") + program.toUtf8()
            + "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");

    EXPECT_EQ(items.registerMainApp(), std::nullopt) << "registering twice is harmless";
    EXPECT_EQ(items.unregisterMainApp(), std::nullopt);
    EXPECT_FALSE(QFile::exists(items.entryPath()));
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(items.unregisterMainApp(), std::nullopt) << "nothing to remove is no failure";
}

// The status reads an entry as the desktop-entry reader that launches programs does: on exactly
// when that reader would start this program from it.
TEST_F(XdgAutostartLoginItemsTest, StatusReadsTheEntryAsTheLauncherDoes)
{
    const QByteArray exec = execLine(program);
    // Quotes may start inside a word: the launcher starts "<root>/dir/a b/kestrum" from this.
    const QString spaced = root.path() + QStringLiteral("/dir/a b/kestrum");
    makeProgram(spaced);
    const QByteArray midWordQuotes = "Exec=" + root.path().toUtf8() + "/\"dir/a b/kestrum\"";
    struct Case {
        QByteArray content;
        LoginItemStatus status;
        QString executable = {}; // empty: `program`
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\n" + exec + "\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nExec=" + program.toUtf8() + " --quiet\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\n" + midWordQuotes + "\n", LoginItemStatus::enabled, spaced},
        {"[Desktop Entry]\n" + exec + "\nHidden=true\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\n" + exec + "\nX-GNOME-Autostart-enabled = false\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\n" + exec + "\n[Desktop Action off]\nHidden=true\n", LoginItemStatus::enabled},
        // An entry left behind by a copy that was moved away starts nothing of ours.
        {"[Desktop Entry]\nExec=\"/old/place/kestrum\"\n", LoginItemStatus::notFound},
        {"[Desktop Entry]\nType=Application\n", LoginItemStatus::notFound},
        {"[Desktop Entry]\n" + exec + "\nTryExec=/old/place/kestrum\n", LoginItemStatus::notFound},
        // Entries the launcher refuses start nothing either.
        {"[Desktop Entry]\n" + exec + "\nnot an entry\n", LoginItemStatus::notFound},
        {"[Desktop Entry]\nExec=" + program.toUtf8() + " ; true\n", LoginItemStatus::notFound},
        {"[Desktop Entry]\nExec=\"" + program.toUtf8() + "\n", LoginItemStatus::notFound},
        {exec + "\n[Desktop Entry]\n" + exec + "\n", LoginItemStatus::notFound},
    };
    for (const Case& c : cases) {
        writeEntry(c.content);
        EXPECT_EQ(items(c.executable).status(), c.status) << c.content.toStdString();
    }
    XdgAutostartLoginItems items = this->items();
    EXPECT_EQ(items.registerMainApp(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::enabled) << "registering makes a refused entry start the program";
}

TEST_F(XdgAutostartLoginItemsTest, MissingProgramIsNotFoundAndCannotBeRegistered)
{
    XdgAutostartLoginItems items = this->items(root.path() + QStringLiteral("/bin/gone"));
    EXPECT_EQ(items.status(), LoginItemStatus::notFound);
    const auto error = items.registerMainApp();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("/bin/gone"))) << error->toStdString();
    EXPECT_FALSE(QFile::exists(items.entryPath()));
}

TEST_F(XdgAutostartLoginItemsTest, UnwritableFolderIsReported)
{
    // A file where the autostart folder should be.
    QFile blocker(autostart);
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItems items = this->items();
    const auto error = items.registerMainApp();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
}

TEST_F(XdgAutostartLoginItemsTest, SystemEntryIsHiddenByAUserEntry)
{
    writeFile(system + QStringLiteral("/org.kestrum.Kestrum.desktop"),
        "[Desktop Entry]\nType=Application\nName=Kestrum\n" + execLine(program) + "\n");
    XdgAutostartLoginItems items = this->items();
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);

    EXPECT_EQ(items.unregisterMainApp(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(entry().contains("Hidden=true\n")) << entry().toStdString();

    EXPECT_EQ(items.registerMainApp(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);
    EXPECT_FALSE(entry().contains("Hidden")) << "the user's entry now starts the program";
}

TEST_F(XdgAutostartLoginItemsTest, PathWithALineBreakIsRefused)
{
    const QString odd = root.path() + QStringLiteral("/bin/a\nX-Injected=true/kestrum");
    makeProgram(odd);
    XdgAutostartLoginItems items = this->items(odd);
    const auto error = items.registerMainApp();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(odd)) << error->toStdString();
    EXPECT_FALSE(QFile::exists(items.entryPath()));
}

TEST_F(XdgAutostartLoginItemsTest, WrittenEntriesAreValidAndStartTheProgram)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString names[] = {QStringLiteral("kestrum"), QStringLiteral("My Apps/kestrum"),
        QStringLiteral("a\"b`c$d/kestrum"), QStringLiteral("back\\slash/kestrum"), QStringLiteral("100%/kestrum"),
        QStringLiteral("Grüße (neu) & 'alt'/kestrum")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString exe = root.path() + QStringLiteral("/apps/") + name;
        makeProgram(exe);
        XdgAutostartLoginItems items = this->items(exe);
        ASSERT_EQ(items.registerMainApp(), std::nullopt);
        EXPECT_EQ(items.status(), LoginItemStatus::enabled) << entry().toStdString();
        if (validator.isEmpty())
            continue;
        QProcess validate;
        validate.start(validator, {items.entryPath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString() << entry().toStdString();
    }
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps installs desktop-file-utils)";
}

TEST(XdgAutostartLoginItems, FollowsXdgConfigHome)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    XdgAutostartLoginItems items;
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(items.entryPath(), config.path() + QStringLiteral("/autostart/org.kestrum.Kestrum.desktop"));
}

// The store on the real backend, as the first launches and the switch use it.
TEST_F(XdgAutostartLoginItemsTest, StoreOnTheAutostartFolder)
{
    SimDefaults defaults(QStringLiteral("standard"));
    XdgAutostartLoginItems backend = items();
    {
        LoginItemStore store(backend);
        store.configureInitialLaunch(defaults);
        EXPECT_EQ(store.status(), LoginItemStatus::enabled);
        EXPECT_TRUE(QFile::exists(backend.entryPath()));
        EXPECT_EQ(defaults.object(QStringLiteral("loginItem.configured.v1")), QVariant(true));
    }
    // The user removed the entry; later launches leave it removed.
    ASSERT_TRUE(QFile::remove(backend.entryPath()));
    {
        LoginItemStore store(backend);
        store.configureInitialLaunch(defaults);
        EXPECT_EQ(store.status(), LoginItemStatus::notRegistered);
        EXPECT_FALSE(QFile::exists(backend.entryPath()));
    }
    // A stale entry counts as not found; switching off removes it.
    writeFile(backend.entryPath(), "[Desktop Entry]\nType=Application\nExec=/old/kestrum\n");
    LoginItemStore store(backend);
    EXPECT_EQ(store.status(), LoginItemStatus::notFound);
    store.setEnabled(false, defaults);
    EXPECT_FALSE(store.errorMessage());
    EXPECT_FALSE(QFile::exists(backend.entryPath()));
    EXPECT_EQ(store.status(), LoginItemStatus::notRegistered);
    // Switching on again writes it for this program.
    store.setEnabled(true, defaults);
    EXPECT_EQ(store.status(), LoginItemStatus::enabled);
}

TEST_F(XdgAutostartLoginItemsTest, FailedFirstLaunchLeavesTheKeyUnset)
{
    // A file where the autostart folder should be.
    writeFile(autostart, "");
    SimDefaults defaults(QStringLiteral("standard"));
    XdgAutostartLoginItems backend = items();
    LoginItemStore store(backend);
    store.configureInitialLaunch(defaults);
    ASSERT_TRUE(store.errorMessage());
    EXPECT_TRUE(store.errorMessage()->startsWith(QStringLiteral("Autostart konnte nicht geändert werden: ")));
    EXPECT_GT(store.errorMessage()->size(), 40) << "with the system's reason";
    EXPECT_FALSE(defaults.contains(QStringLiteral("loginItem.configured.v1")));
    EXPECT_EQ(store.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartExecTest, QuotesAndEscapes)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/usr/bin/kestrum"), QStringLiteral("\"/usr/bin/kestrum\"")},
        {QStringLiteral("/opt/My Apps/kestrum"), QStringLiteral("\"/opt/My Apps/kestrum\"")},
        {QStringLiteral("/a\"b`c$d"), QStringLiteral("\"/a\\\\\"b\\\\`c\\\\$d\"")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {QStringLiteral("/100%/k"), QStringLiteral("\"/100%%/k\"")},
        {QStringLiteral("/a\nb"), QStringLiteral("\"/a\\nb\"")},
        {QStringLiteral("/opt/tools=2/kestrum"), QStringLiteral("\"/opt/tools=2/kestrum\"")},
    };
    for (const auto& [program, value] : cases) {
        EXPECT_EQ(XdgAutostartLoginItems::execValue(program), value);
        // The desktop-entry reader that launches entries, and reads the login item, reads it back.
        const auto entry = DesktopEntry::parse(
            "[Desktop Entry]\nType=Application\nName=K\nExec=" + value.toUtf8() + "\n", QString(), QString());
        ASSERT_TRUE(entry.has_value()) << program.toStdString();
        EXPECT_EQ(entry->commands({}), QList<QStringList>{QStringList{program}}) << program.toStdString();
    }
}

} // namespace
} // namespace kestrum
