#include "platform/linux/XdgAutostartLoginItems.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

struct XdgAutostartLoginItemsTest : ::testing::Test {
    QTemporaryDir root;
    QString autostart = root.path() + QStringLiteral("/config/autostart");
    QString program = root.path() + QStringLiteral("/bin/kestrum");

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/bin")));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QByteArray entry() const
    {
        QFile file(autostart + QStringLiteral("/org.kestrum.Kestrum.desktop"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeEntry(const QByteArray& content) const
    {
        QDir().mkpath(autostart);
        QFile file(autostart + QStringLiteral("/org.kestrum.Kestrum.desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(XdgAutostartLoginItemsTest, RegisterWritesTheEntryAndUnregisterRemovesIt)
{
    XdgAutostartLoginItems items(autostart, program);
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

TEST_F(XdgAutostartLoginItemsTest, EntrySwitchedOffByTheDesktopCountsAsNotRegistered)
{
    const std::pair<QByteArray, LoginItemStatus> cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=x\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nExec=x\nHidden=true\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled = false\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=x\n[Desktop Action off]\nHidden=true\n", LoginItemStatus::enabled},
    };
    XdgAutostartLoginItems items(autostart, program);
    for (const auto& [content, status] : cases) {
        writeEntry(content);
        EXPECT_EQ(items.status(), status) << content.toStdString();
    }
    EXPECT_EQ(items.registerMainApp(), std::nullopt);
    EXPECT_EQ(items.status(), LoginItemStatus::enabled) << "registering switches a hidden entry on again";
}

TEST_F(XdgAutostartLoginItemsTest, MissingProgramIsNotFoundAndCannotBeRegistered)
{
    XdgAutostartLoginItems items(autostart, root.path() + QStringLiteral("/bin/gone"));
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
    XdgAutostartLoginItems items(autostart, program);
    const auto error = items.registerMainApp();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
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
    };
    for (const auto& [program, value] : cases)
        EXPECT_EQ(XdgAutostartLoginItems::execValue(program), value);
}

} // namespace
} // namespace kestrum
