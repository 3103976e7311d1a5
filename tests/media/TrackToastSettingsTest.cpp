// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/TrackToastSettings.h"
#include "platform/sim/SimDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QString kEnabled = QStringLiteral("trackToast.enabled");
const QString kDuration = QStringLiteral("trackToast.duration");

std::shared_ptr<SimDefaults> suite()
{
    return std::make_shared<SimDefaults>(QStringLiteral("t"));
}

TEST(TrackToastSettingsTest, EmptySuiteGivesDefaultsAndWritesNothing)
{
    auto defaults = suite();
    TrackToastSettings settings(defaults);
    EXPECT_TRUE(settings.enabled());
    EXPECT_EQ(settings.duration(), 3.0);
    EXPECT_TRUE(defaults->takeWrittenKeys().isEmpty());
}

TEST(TrackToastSettingsTest, StoredEnabledCountsOnlyAsBool)
{
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(false), false},
        {QVariant(true), true},
        {QVariant(QStringLiteral("false")), true},
        {QVariant(qint64(0)), true},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        auto defaults = suite();
        defaults->setRaw(kEnabled, stored);
        EXPECT_EQ(TrackToastSettings(defaults).enabled(), expected);
    }
}

TEST(TrackToastSettingsTest, StoredDurationMustBeOneOffered)
{
    const std::pair<QVariant, double> cases[] = {
        {QVariant(2.0), 2.0},
        {QVariant(3.0), 3.0},
        {QVariant(5.0), 5.0},
        {QVariant(4.0), 3.0},
        {QVariant(0.0), 3.0},
        {QVariant(2.5), 3.0},
        {QVariant(qint64(5)), 5.0},
        {QVariant(true), 3.0},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        auto defaults = suite();
        defaults->setRaw(kDuration, stored);
        EXPECT_EQ(TrackToastSettings(defaults).duration(), expected);
    }
}

TEST(TrackToastSettingsTest, EveryAssignmentIsPublishedAndStored)
{
    auto defaults = suite();
    TrackToastSettings settings(defaults);
    QSignalSpy enabled(&settings, &TrackToastSettings::enabledChanged);
    QSignalSpy duration(&settings, &TrackToastSettings::durationChanged);

    settings.setEnabled(true);
    settings.setDuration(3.0);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(duration.count(), 1);
    EXPECT_EQ(defaults->takeWrittenKeys(), (QStringList{kEnabled, kDuration})) << "equal values are stored too";

    settings.setEnabled(false);
    settings.setDuration(5.0);
    EXPECT_EQ(defaults->object(kEnabled), QVariant(false));
    EXPECT_EQ(defaults->object(kEnabled).metaType().id(), QMetaType::Bool);
    EXPECT_EQ(defaults->object(kDuration), QVariant(5.0));
    EXPECT_EQ(defaults->object(kDuration).metaType().id(), QMetaType::Double);

    TrackToastSettings reopened(defaults);
    EXPECT_FALSE(reopened.enabled());
    EXPECT_EQ(reopened.duration(), 5.0);
}

TEST(TrackToastSettingsTest, UnofferedDurationIsKeptUntilTheNextStart)
{
    auto defaults = suite();
    TrackToastSettings settings(defaults);
    settings.setDuration(4.0);
    EXPECT_EQ(settings.duration(), 4.0);
    EXPECT_EQ(defaults->object(kDuration), QVariant(4.0));
    EXPECT_EQ(TrackToastSettings(defaults).duration(), 3.0);
}

} // namespace
} // namespace kestrum
