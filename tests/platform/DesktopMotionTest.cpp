// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopMotion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(DesktopMotion, ReadsKdeAndGnomeAnswers)
{
    const std::pair<QByteArray, std::optional<bool>> kde[] = {
        {"[KDE]\nAnimationDurationFactor=0\n", true},
        {"[General]\nx=1\n[KDE]\nAnimationDurationFactor = 0.5\n", false},
        {"[KDE]\nAnimationDurationFactor=1\n", false},
        {"[KDE]\nSingleClick=false\n", std::nullopt},
        // Only the KDE group counts.
        {"[Other]\nAnimationDurationFactor=0\n", std::nullopt},
        {"[KDE]\nAnimationDurationFactor=fast\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [file, answer] : kde)
        EXPECT_EQ(DesktopMotion::kdeReduceMotion(file), answer) << file.toStdString();
    const std::pair<QByteArray, std::optional<bool>> gnome[]
        = {{"true\n", false}, {"false\n", true}, {"", std::nullopt}, {"No such key\n", std::nullopt}};
    for (const auto& [output, answer] : gnome)
        EXPECT_EQ(DesktopMotion::gsettingsReduceMotion(output), answer) << output.toStdString();
}

// Without a portal on KDE the user's kdeglobals decides, and a later change of it is followed.
TEST(DesktopMotion, FollowsKdeglobalsWithoutAPortal)
{
    QTemporaryDir config;
    const QByteArray home = qgetenv("XDG_CONFIG_HOME"), desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    const auto write = [&](const QByteArray& content) {
        QFile file(config.path() + QStringLiteral("/kdeglobals"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.flush();
        // A new modification time, also within the same second.
        static int bump = 0;
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(++bump), QFileDevice::FileModificationTime));
    };
    DesktopMotion motion(QDBusConnection(QStringLiteral("no bus")));
    write("[KDE]\nAnimationDurationFactor=0\n");
    EXPECT_TRUE(motion.reduceMotion());
    write("[KDE]\nAnimationDurationFactor=1\n");
    EXPECT_FALSE(motion.reduceMotion());
    qputenv("XDG_CONFIG_HOME", home);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    if (home.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    if (desktop.isNull())
        qunsetenv("XDG_CURRENT_DESKTOP");
}

} // namespace
} // namespace kestrum
