// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardHistory.h"
#include "core/FocusTimer.h"
#include "core/Shelf.h"
#include "media/MediaPlayback.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include "core/ClipboardArchive.h"
#include "core/Preferences.h"
#include "productivity/Productivity.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace kestrum;
using namespace kestrum::test;

namespace {

class ModelTest : public ::testing::Test, public ModelFixture { };

TEST_F(ModelTest, ConstructionOnAnEmptySuite)
{
    auto model = make();
    EXPECT_EQ(model->page(), Page::home);
    ASSERT_EQ(model->notices().size(), 1);
    EXPECT_EQ(model->notices().first().title, QStringLiteral("Willkommen bei Kestrum"));
    EXPECT_EQ(model->notices().first().detail, QStringLiteral("Dein Platz für Fokus, Dateien und schnelle Aktionen."));
    EXPECT_EQ(Notice::decodeList(*suite->data(QStringLiteral("notices.v1"))), model->notices());
    EXPECT_EQ(suite->object(QStringLiteral("recording")), QVariant(true));
    EXPECT_EQ(suite->object(QStringLiteral("mediaEnabled")), QVariant(false));
    EXPECT_EQ(model->mediaPlayback().status(), QStringLiteral("Musikverbindung ausgeschaltet."));
    EXPECT_EQ(model->focusTimer().duration(), 1500);
    EXPECT_EQ(model->seconds(), 1500);
    EXPECT_FALSE(model->timerRunning());
    EXPECT_TRUE(model->shelf().files().isEmpty());
    QList<QUrl> apps;
    for (const QString& path : kDesktopDefaultApps)
        apps.append(QUrl::fromLocalFile(path));
    EXPECT_EQ(model->shelf().apps(), apps);
    EXPECT_TRUE(model->clips().isEmpty());
    EXPECT_TRUE(model->historyStorageError().isEmpty());
    EXPECT_EQ(model->timer(), nullptr);
    EXPECT_FALSE(model->show || model->close || model->resize);
}

TEST_F(ModelTest, ConstructionWritesOnlyItsOwnKeysBesidesTheStores)
{
    auto model = make();
    QStringList written = suite->takeWrittenKeys();
    // The stores' own constructors write keys of their own; the model adds exactly these.
    const QStringList modelKeys
        = {QStringLiteral("notices.v1"), QStringLiteral("recording"), QStringLiteral("mediaEnabled"),
            QStringLiteral("lastPage"), QStringLiteral("focus.savedDuration"), QStringLiteral("focus.savedSeconds"),
            QStringLiteral("focus.savedDeadline"), QStringLiteral("files"), QStringLiteral("apps")};
    QStringList ours;
    for (const auto& k : written)
        if (modelKeys.contains(k))
            ours.append(k);
    EXPECT_EQ(
        ours, (QStringList{QStringLiteral("recording"), QStringLiteral("mediaEnabled"), QStringLiteral("notices.v1")}));
}

TEST_F(ModelTest, StoredRecordingAndMediaFlags)
{
    struct Case {
        QVariant recording;
        bool expected;
    };
    for (const Case& c : {Case{QVariant(false), false}, Case{QVariant(true), true},
             Case{QVariant(QStringLiteral("false")), true}, Case{QVariant(qint64(0)), true}}) {
        suite->clear();
        suite->setRaw(QStringLiteral("recording"), c.recording);
        auto model = make();
        EXPECT_EQ(model->clipboardHistory().recording(), c.expected) << c.recording.toString().toStdString();
        EXPECT_EQ(suite->object(QStringLiteral("recording")), QVariant(c.expected));
    }
}

TEST_F(ModelTest, LastPageRestore)
{
    struct Case {
        std::optional<QString> stored;
        bool rememberPage;
        Page expected;
        bool rewritten;
    };
    const Case cases[] = {
        {QStringLiteral("Übersicht"), true, Page::home, true},
        {QStringLiteral("Aufnahme"), true, Page::capture, true},
        {QStringLiteral("Verlauf"), true, Page::clipboard, true},
        {QStringLiteral("Einführung"), true, Page::home, false},
        {QStringLiteral("verlauf"), true, Page::home, false},
        {QString(), true, Page::home, false},
        {std::nullopt, true, Page::home, false},
        {QStringLiteral("Verlauf"), false, Page::home, false},
    };
    for (const Case& c : cases) {
        suite->clear();
        if (c.stored)
            suite->setString(QStringLiteral("lastPage"), *c.stored);
        PreferenceValues prefs;
        prefs.rememberPage = c.rememberPage;
        suite->setData(kPreferencesKey, *prefs.encode());
        suite->setBool(kHoverMigrationKey, true);
        suite->takeWrittenKeys();
        auto model = make();
        EXPECT_EQ(model->page(), c.expected) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(suite->takeWrittenKeys().contains(QStringLiteral("lastPage")), c.rewritten)
            << c.stored.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST_F(ModelTest, PageAssignmentStoresAndResizesEveryTime)
{
    auto model = make();
    int resizes = 0;
    model->resize = [&] { ++resizes; };
    for (Page p : {Page::clipboard, Page::clipboard, Page::onboarding}) {
        suite->remove(QStringLiteral("lastPage"));
        model->setPage(p);
        EXPECT_EQ(suite->string(QStringLiteral("lastPage")), rawValue(p));
    }
    EXPECT_EQ(resizes, 3);
}

TEST_F(ModelTest, CallbacksUnsetDoNothingAndPreferencesCallBack)
{
    auto model = make();
    QStringList calls;
    model->preferences().update([](PreferenceValues& v) { v.animate = false; });
    EXPECT_TRUE(calls.isEmpty());
    model->applyPreferences = [&] { calls.append(QStringLiteral("apply")); };
    model->resize = [&] { calls.append(QStringLiteral("resize")); };
    model->preferences().update([](PreferenceValues& v) { v.animate = true; });
    EXPECT_EQ(calls, (QStringList{QStringLiteral("apply"), QStringLiteral("resize")}));
}

TEST_F(ModelTest, NoticesRoundTripAndCorruptList)
{
    {
        auto model = make();
        for (int n = 0; n < 70; ++n)
            model->addNotice(QStringLiteral("Event %1").arg(n), QStringLiteral("Test"));
        EXPECT_EQ(model->notices().size(), 71);
        EXPECT_EQ(model->notices().first().title, QStringLiteral("Event 69"));
    }
    const QList<Notice> before = *Notice::decodeList(*suite->data(QStringLiteral("notices.v1")));
    auto reopened = make();
    EXPECT_EQ(reopened->notices(), before);

    for (const QByteArray& corrupt :
        {QByteArray("not json"), QByteArray("[{\"id\":\"x\",\"title\":\"a\",\"detail\":\"b\",\"date\":1}]"),
            QByteArray("[{\"title\":\"a\",\"detail\":\"b\",\"date\":1}]"), QByteArray("{}")}) {
        suite->clear();
        suite->setData(QStringLiteral("notices.v1"), corrupt);
        auto model = make();
        ASSERT_EQ(model->notices().size(), 1) << corrupt.toStdString();
        EXPECT_EQ(model->notices().first().title, QStringLiteral("Willkommen bei Kestrum"));
        EXPECT_EQ(Notice::decodeList(*suite->data(QStringLiteral("notices.v1"))), model->notices());
    }
}

TEST_F(ModelTest, MessageClearsAfterSixSecondsOfItsOwn)
{
    auto model = make();
    model->setMessage(QStringLiteral("Eins"));
    sim.scheduler.advance(3.0);
    model->setMessage(QStringLiteral("Zwei"));
    sim.scheduler.advance(5.9);
    EXPECT_EQ(model->message(), QStringLiteral("Zwei"));
    sim.scheduler.advance(0.1);
    EXPECT_EQ(model->message(), QString());

    model->setMessage(QStringLiteral("Drei"));
    model->setMessage(QString());
    EXPECT_EQ(sim.scheduler.pending(), 0u);
    model->setMessage(QStringLiteral("Vier"));
    sim.scheduler.advance(4.0);
    model->setMessage(QStringLiteral("Vier"));
    sim.scheduler.advance(4.0);
    EXPECT_EQ(model->message(), QStringLiteral("Vier")) << "the same text again restarts the six seconds";
    sim.scheduler.advance(2.0);
    EXPECT_EQ(model->message(), QString());
}

TEST_F(ModelTest, MessageClearingDoesNothingOnceTheModelIsGone)
{
    auto model = make();
    model->setMessage(QStringLiteral("Eins"));
    model.reset();
    sim.scheduler.advance(7.0);
    SUCCEED() << "no use after free under the sanitizers";
    EXPECT_EQ(sim.scheduler.pending(), 0u);
}

} // namespace
