// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/Productivity.h"

#include "platform/Uuid.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/SimDefaults.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <concepts>
#include <functional>

using namespace kestrum;

namespace {

const QString kNotes = QStringLiteral("productivity.notes");
const QString kWorkspaces = QStringLiteral("productivity.workspaces");
const QString kPins = QStringLiteral("productivity.pins");
const QString kNoteID = QStringLiteral("noteEditingID");
const QString kWorkspaceID = QStringLiteral("workspaceEditingID");
const QString kPaths = QStringLiteral("workspacePaths");

const QUuid kSomeID = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

QByteArray json(const char* text)
{
    return QByteArray(text);
}

QVariant data(const char* text)
{
    return QVariant(QByteArray(text));
}

QJsonArray storedArray(const Defaults& d, const QString& key)
{
    const auto bytes = d.data(key);
    EXPECT_TRUE(bytes.has_value()) << key.toStdString() << " is not a data value";
    return QJsonDocument::fromJson(bytes.value_or(QByteArray())).array();
}

// Names the instances of a table after their cases.
struct CaseName {
    template <typename T> std::string operator()(const ::testing::TestParamInfo<T>& param) const
    {
        return param.param.name;
    }
};
constexpr CaseName caseName;

// Test listings show a case by its name rather than its bytes.
template <typename T>
requires std::same_as<decltype(T::name), const char*>
void PrintTo(const T& c, std::ostream* os)
{
    *os << c.name;
}

QList<QUrl> fileUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const auto& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    return urls;
}

class ProductivityTest : public ::testing::Test {
protected:
    ProductivityTest() { clock.setNow(QDateTime(QDate(2026, 1, 15), QTime(12, 0, 0, 250), Qt::UTC)); }

    std::unique_ptr<Productivity> make() { return std::make_unique<Productivity>(suite, clock); }

    // The side keys holding unreadable values of `key`.
    QStringList asideKeys(const QString& key) const
    {
        QStringList out;
        for (const auto& k : suite->keys())
            if (k.startsWith(key + QStringLiteral(".unreadable.")))
                out.append(k);
        return out;
    }

    std::shared_ptr<SimDefaults> suite = std::make_shared<SimDefaults>(QStringLiteral("Kestrum.Tests.Productivity"));
    FakeClock clock;
};

TEST_F(ProductivityTest, EmptySuiteStartsWithInitialValuesAndWritesEveryKey)
{
    auto store = make();

    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_TRUE(store->presets().isEmpty());
    EXPECT_TRUE(store->pins().isEmpty());
    EXPECT_FALSE(store->mini());
    EXPECT_EQ(store->noteDraft(), QString());
    EXPECT_FALSE(store->noteEditingID().has_value());
    EXPECT_EQ(store->workspaceDraft(), QString());
    EXPECT_TRUE(store->workspacePaths().isEmpty());
    EXPECT_FALSE(store->workspaceEditingID().has_value());

    for (const auto& key : {kNotes, kWorkspaces, kPins})
        EXPECT_EQ(suite->object(key), data("[]")) << key.toStdString();
    EXPECT_EQ(suite->object(QStringLiteral("mini")), QVariant(false));
    EXPECT_EQ(suite->object(QStringLiteral("noteDraft")), QVariant(QString()));
    EXPECT_EQ(suite->object(QStringLiteral("workspaceDraft")), QVariant(QString()));
    EXPECT_EQ(suite->object(kPaths), QVariant(QVariantList()));
    EXPECT_FALSE(suite->contains(kNoteID));
    EXPECT_FALSE(suite->contains(kWorkspaceID));
    EXPECT_EQ(suite->keys().size(), 7) << suite->keys().join(QLatin1Char(' ')).toStdString();

    // Written in the order the fields are loaded.
    QStringList written = suite->takeWrittenKeys();
    written.removeAll(kNoteID);
    written.removeAll(kWorkspaceID);
    EXPECT_EQ(written,
        (QStringList{kNotes, kWorkspaces, kPins, QStringLiteral("mini"), QStringLiteral("noteDraft"),
            QStringLiteral("workspaceDraft"), kPaths}));
}

TEST_F(ProductivityTest, EveryFieldSurvivesASecondStoreOnTheSameSuite)
{
    auto a = make();
    a->addNote(QStringLiteral("Erste"));
    clock.advance(61.5);
    a->addNote(QStringLiteral("Zweite"));
    a->createWorkspace(QStringLiteral("Arbeit"), fileUrls({QStringLiteral("/Applications"), QStringLiteral("/tmp")}));
    a->createWorkspace(QStringLiteral("Ruhe"), fileUrls({QStringLiteral("/home")}));
    a->togglePin(QStringLiteral("https://example.org"));
    a->togglePin(QStringLiteral("zweiter Pin"));
    a->setMini(true);
    a->setNoteDraft(QStringLiteral("Entwurf bleibt"));
    a->setNoteEditingID(a->notes().at(1).id);
    a->setWorkspaceDraft(QStringLiteral("Arbeit"));
    a->setWorkspacePaths(fileUrls({QStringLiteral("/Applications")}));
    a->setWorkspaceEditingID(a->presets().at(0).id);

    // An edit of one element goes through the whole list.
    auto notes = a->notes();
    notes[0].text = QStringLiteral("Bearbeitet");
    a->setNotes(notes);

    auto b = make();
    EXPECT_EQ(b->notes(), a->notes());
    ASSERT_EQ(b->notes().size(), 2);
    EXPECT_EQ(b->notes().at(0).text, QStringLiteral("Bearbeitet"));
    EXPECT_EQ(b->notes().at(0).date, clock.now());
    EXPECT_EQ(b->presets(), a->presets());
    EXPECT_EQ(b->pins(), (QStringList{QStringLiteral("zweiter Pin"), QStringLiteral("https://example.org")}));
    EXPECT_TRUE(b->mini());
    EXPECT_EQ(b->noteDraft(), QStringLiteral("Entwurf bleibt"));
    EXPECT_EQ(b->noteEditingID(), a->notes().at(1).id);
    EXPECT_EQ(b->workspaceDraft(), QStringLiteral("Arbeit"));
    EXPECT_EQ(b->workspacePaths(), fileUrls({QStringLiteral("/Applications")}));
    EXPECT_EQ(b->workspaceEditingID(), a->presets().at(0).id);
    EXPECT_TRUE(asideKeys(kNotes).isEmpty());
}

TEST_F(ProductivityTest, StoresRecordsAsCompactJsonWithUpperCaseIdsAndReferenceDates)
{
    auto store = make();
    store->addNote(QStringLiteral("Notiz"));
    store->createWorkspace(QStringLiteral("Bereich"), fileUrls({QStringLiteral("/tmp"), QStringLiteral("/a b")}));
    store->togglePin(QStringLiteral("Pin \"1\""));
    store->setNoteEditingID(kSomeID);
    store->setWorkspacePaths(fileUrls({QStringLiteral("/x y"), QStringLiteral("/z")}));

    const QRegularExpression upperUuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

    const QJsonArray notes = storedArray(*suite, kNotes);
    ASSERT_EQ(notes.size(), 1);
    const QJsonObject note = notes.at(0).toObject();
    EXPECT_EQ(note.keys(), (QStringList{QStringLiteral("date"), QStringLiteral("id"), QStringLiteral("text")}));
    EXPECT_TRUE(upperUuid.match(note.value(QLatin1String("id")).toString()).hasMatch());
    EXPECT_EQ(note.value(QLatin1String("id")).toString(), uuidString(store->notes().at(0).id));
    EXPECT_EQ(note.value(QLatin1String("text")).toString(), QStringLiteral("Notiz"));
    EXPECT_DOUBLE_EQ(note.value(QLatin1String("date")).toDouble(), 790171200.25);
    EXPECT_FALSE(suite->data(kNotes)->contains('\n'));

    const QJsonArray presets = storedArray(*suite, kWorkspaces);
    ASSERT_EQ(presets.size(), 1);
    const QJsonObject preset = presets.at(0).toObject();
    EXPECT_EQ(preset.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("paths")}));
    EXPECT_TRUE(upperUuid.match(preset.value(QLatin1String("id")).toString()).hasMatch());
    EXPECT_EQ(preset.value(QLatin1String("name")).toString(), QStringLiteral("Bereich"));
    EXPECT_EQ(
        preset.value(QLatin1String("paths")).toArray(), QJsonArray({QStringLiteral("/tmp"), QStringLiteral("/a b")}));

    EXPECT_EQ(suite->object(kPins), data(R"(["Pin \"1\""])"));
    EXPECT_EQ(suite->object(kNoteID), QVariant(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_EQ(suite->object(kPaths), QVariant(QVariantList{QStringLiteral("/x y"), QStringLiteral("/z")}));
}

// Stored lists that decode although they are not what this store writes.
TEST_F(ProductivityTest, DecodingIgnoresExtraKeysAndTakesAnyCaseOfIdAndWholeSeconds)
{
    suite->setData(kNotes,
        json(R"([{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","text":"a","date":0,"extra":true},)"
             R"({"text":"b","date":-1.5,"id":"00000000-0000-0000-0000-000000000000"}])"));
    suite->setData(kWorkspaces, json(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"","paths":[],"x":1}])"));
    suite->setData(kPins, json(R"(["", " a ", "ä"])"));

    auto store = make();

    ASSERT_EQ(store->notes().size(), 2);
    EXPECT_EQ(store->notes().at(0),
        (QuickNote{kSomeID, QStringLiteral("a"), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)}));
    EXPECT_EQ(store->notes().at(1).id, QUuid());
    EXPECT_EQ(store->notes().at(1).date, QDateTime(QDate(2000, 12, 31), QTime(23, 59, 58, 500), Qt::UTC));
    ASSERT_EQ(store->presets().size(), 1);
    EXPECT_EQ(store->presets().at(0), (WorkspacePreset{kSomeID, QString(), {}}));
    EXPECT_EQ(store->pins(), (QStringList{QString(), QStringLiteral(" a "), QStringLiteral("ä")}));
    for (const auto& key : {kNotes, kWorkspaces, kPins})
        EXPECT_TRUE(asideKeys(key).isEmpty()) << key.toStdString();
    // Written back in this store's own form.
    EXPECT_EQ(storedArray(*suite, kNotes).at(0).toObject().value(QLatin1String("id")).toString(),
        QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
}

struct UnreadableCase {
    const char* name;
    QString key;
    QVariant raw;
    QVariant rewritten;
};

class UnreadableValue : public ProductivityTest, public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(UnreadableValue, BecomesEmptyAfterItsRawValueIsKeptAside)
{
    const auto& c = GetParam();
    suite->setData(kPins, json(R"(["bleibt"])"));
    suite->setRaw(c.key, c.raw);

    auto store = make();

    if (c.key == kNotes)
        EXPECT_TRUE(store->notes().isEmpty());
    else if (c.key == kWorkspaces)
        EXPECT_TRUE(store->presets().isEmpty());
    else if (c.key == kPins)
        EXPECT_TRUE(store->pins().isEmpty());
    else
        EXPECT_TRUE(store->workspacePaths().isEmpty());
    if (c.key != kPins) {
        EXPECT_EQ(store->pins(), QStringList{QStringLiteral("bleibt")});
    }

    EXPECT_EQ(suite->object(c.key), c.rewritten);
    const QStringList aside = asideKeys(c.key);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside.at(0), c.key + QStringLiteral(".unreadable.2026-01-15T12:00:00.250Z"));
    const QVariant kept = suite->object(aside.at(0));
    EXPECT_EQ(kept.metaType(), c.raw.metaType());
    EXPECT_EQ(kept, c.raw);
}

const QVariant kEmptyData = data("[]");
const QVariant kEmptyArray = QVariant(QVariantList());

INSTANTIATE_TEST_SUITE_P(Productivity, UnreadableValue,
    ::testing::Values(UnreadableCase{"notesAsString", kNotes, QVariant(QStringLiteral("[]")), kEmptyData},
        UnreadableCase{"notesAsArray", kNotes, QVariant(QVariantList{QStringLiteral("x")}), kEmptyData},
        UnreadableCase{"notesBadJson", kNotes, data(R"([{"id":)"), kEmptyData},
        UnreadableCase{"notesEmptyData", kNotes, data(""), kEmptyData},
        UnreadableCase{"notesObjectNotArray", kNotes, data("{}"), kEmptyData},
        UnreadableCase{"noteWithoutDate", kNotes, data(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a"}])"),
            kEmptyData},
        UnreadableCase{"noteDateAsText", kNotes,
            data(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a","date":"0"}])"), kEmptyData},
        UnreadableCase{"noteDateOutOfRange", kNotes,
            data(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a","date":1e300}])"), kEmptyData},
        UnreadableCase{"noteTextNull", kNotes,
            data(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":null,"date":1}])"), kEmptyData},
        UnreadableCase{"noteBadId", kNotes, data(R"([{"id":"6F9619FF","text":"a","date":1}])"), kEmptyData},
        UnreadableCase{"noteIdInBraces", kNotes,
            data(R"([{"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","text":"a","date":1}])"), kEmptyData},
        UnreadableCase{"oneBadNoteAmongGood", kNotes,
            data(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"a","date":1},{"text":"b","date":2}])"),
            kEmptyData},
        UnreadableCase{"presetPathNumber", kWorkspaces,
            data(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"a","paths":["/tmp",3]}])"), kEmptyData},
        UnreadableCase{"presetWithoutName", kWorkspaces,
            data(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","paths":[]}])"), kEmptyData},
        UnreadableCase{"presetBadId", kWorkspaces, data(R"([{"id":"zz","name":"a","paths":[]}])"), kEmptyData},
        UnreadableCase{"pinsHoldANumber", kPins, data(R"(["a",1])"), kEmptyData},
        UnreadableCase{"pinsAsBool", kPins, QVariant(true), kEmptyData},
        UnreadableCase{"pinsTopLevelString", kPins, data(R"("a")"), kEmptyData},
        UnreadableCase{"pathsAsString", kPaths, QVariant(QStringLiteral("/tmp")), kEmptyArray},
        UnreadableCase{
            "pathsWithNumber", kPaths, QVariant(QVariantList{QStringLiteral("/tmp"), qint64(2)}), kEmptyArray},
        UnreadableCase{"pathsAsData", kPaths, data(R"(["/tmp"])"), kEmptyArray}),
    caseName);

TEST_F(ProductivityTest, KeptAsideValuesNeverCollideAndAreNeverReadBack)
{
    suite->setData(kNotes, json("erste kaputte Liste"));
    make();
    suite->setData(kNotes, json("zweite kaputte Liste"));
    make(); // same moment

    const QStringList aside = asideKeys(kNotes);
    ASSERT_EQ(aside.size(), 2);
    EXPECT_NE(aside.at(0), aside.at(1));
    QList<QByteArray> kept;
    for (const auto& key : aside)
        kept.append(suite->data(key).value_or(QByteArray()));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QList<QByteArray>{"erste kaputte Liste", "zweite kaputte Liste"}));

    auto later = make();
    later->addNote(QStringLiteral("neu"));
    auto again = make();
    ASSERT_EQ(again->notes().size(), 1);
    EXPECT_EQ(again->notes().at(0).text, QStringLiteral("neu"));
    EXPECT_EQ(asideKeys(kNotes), aside);
}

TEST_F(ProductivityTest, UnreadableListStaysStoredWhenItCannotBeKeptAside)
{
    // A value the suite cannot store again cannot be copied aside: then it is left in place.
    suite->setRaw(kPins, QVariant(QPoint(1, 2)));

    auto store = make();

    EXPECT_TRUE(store->pins().isEmpty());
    EXPECT_EQ(suite->object(kPins), QVariant(QPoint(1, 2)));
    EXPECT_TRUE(asideKeys(kPins).isEmpty());
}

struct EditingIDCase {
    const char* name;
    QVariant raw;
    std::optional<QUuid> expected;
};

class StoredEditingID : public ProductivityTest, public ::testing::WithParamInterface<EditingIDCase> { };

TEST_P(StoredEditingID, IsParsedStrictlyAndWrittenBackOrRemoved)
{
    const auto& c = GetParam();
    suite->setRaw(kNoteID, c.raw);
    suite->setRaw(kWorkspaceID, c.raw);

    auto store = make();

    EXPECT_EQ(store->noteEditingID(), c.expected);
    EXPECT_EQ(store->workspaceEditingID(), c.expected);
    for (const auto& key : {kNoteID, kWorkspaceID}) {
        if (c.expected)
            EXPECT_EQ(suite->object(key), QVariant(uuidString(*c.expected))) << key.toStdString();
        else
            EXPECT_FALSE(suite->contains(key)) << key.toStdString();
        EXPECT_TRUE(asideKeys(key).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Productivity, StoredEditingID,
    ::testing::Values(
        EditingIDCase{"upperCase", QVariant(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")), kSomeID},
        EditingIDCase{"lowerCase", QVariant(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")), kSomeID},
        EditingIDCase{"allZero", QVariant(QStringLiteral("00000000-0000-0000-0000-000000000000")), QUuid()},
        EditingIDCase{"notAUuid", QVariant(QStringLiteral("keine-id")), std::nullopt},
        EditingIDCase{"inBraces", QVariant(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")), std::nullopt},
        EditingIDCase{"oneDigitShort", QVariant(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964F")), std::nullopt},
        EditingIDCase{"noDashes", QVariant(QStringLiteral("6F9619FF8B86D011B42D00C04FC964FF")), std::nullopt},
        EditingIDCase{"nonHexDigit", QVariant(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FG")), std::nullopt},
        EditingIDCase{"aNumber", QVariant(qint64(5)), std::nullopt},
        EditingIDCase{"data", data("6F9619FF-8B86-D011-B42D-00C04FC964FF"), std::nullopt}),
    caseName);

struct HandlerCase {
    const char* name;
    QString key;
    std::function<void(Productivity&)> assignSame;
    const char* signal;
};

class ChangeHandler : public ProductivityTest, public ::testing::WithParamInterface<HandlerCase> { };

// Stored behind the store's back, then assigned its own value again: the store writes it anyway.
TEST_P(ChangeHandler, PersistsAndNotifiesOnEqualAssignment)
{
    const auto& c = GetParam();
    auto store = make();
    store->addNote(QStringLiteral("n"));
    store->createWorkspace(QStringLiteral("w"), fileUrls({QStringLiteral("/tmp")}));
    store->togglePin(QStringLiteral("p"));
    store->setMini(true);
    store->setNoteDraft(QStringLiteral("d"));
    store->setNoteEditingID(kSomeID);
    store->setWorkspaceDraft(QStringLiteral("wd"));
    store->setWorkspacePaths(fileUrls({QStringLiteral("/a")}));
    store->setWorkspaceEditingID(kSomeID);
    const QVariant before = suite->object(c.key);
    ASSERT_TRUE(before.isValid());

    suite->setRaw(c.key, QVariant(QStringLiteral("fremd")));
    QSignalSpy spy(store.get(), c.signal);
    c.assignSame(*store);

    EXPECT_EQ(suite->object(c.key), before);
    EXPECT_EQ(spy.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Productivity, ChangeHandler,
    ::testing::Values(
        HandlerCase{"notes", kNotes, [](Productivity& p) { p.setNotes(p.notes()); }, SIGNAL(notesChanged())},
        HandlerCase{
            "presets", kWorkspaces, [](Productivity& p) { p.setPresets(p.presets()); }, SIGNAL(presetsChanged())},
        HandlerCase{"pins", kPins, [](Productivity& p) { p.setPins(p.pins()); }, SIGNAL(pinsChanged())},
        HandlerCase{
            "mini", QStringLiteral("mini"), [](Productivity& p) { p.setMini(p.mini()); }, SIGNAL(miniChanged())},
        HandlerCase{"noteDraft", QStringLiteral("noteDraft"), [](Productivity& p) { p.setNoteDraft(p.noteDraft()); },
            SIGNAL(noteDraftChanged())},
        HandlerCase{"noteEditingID", kNoteID, [](Productivity& p) { p.setNoteEditingID(p.noteEditingID()); },
            SIGNAL(noteEditingIDChanged())},
        HandlerCase{"workspaceDraft", QStringLiteral("workspaceDraft"),
            [](Productivity& p) { p.setWorkspaceDraft(p.workspaceDraft()); }, SIGNAL(workspaceDraftChanged())},
        HandlerCase{"workspacePaths", kPaths, [](Productivity& p) { p.setWorkspacePaths(p.workspacePaths()); },
            SIGNAL(workspacePathsChanged())},
        HandlerCase{"workspaceEditingID", kWorkspaceID,
            [](Productivity& p) { p.setWorkspaceEditingID(p.workspaceEditingID()); },
            SIGNAL(workspaceEditingIDChanged())}),
    caseName);

TEST_F(ProductivityTest, ClearingAnEditingIdRemovesItsKeyAgainEveryTime)
{
    auto store = make();
    for (const auto& key : {kNoteID, kWorkspaceID}) {
        suite->setRaw(key, QVariant(QStringLiteral("fremd")));
    }
    QSignalSpy noteSpy(store.get(), &Productivity::noteEditingIDChanged);
    QSignalSpy workspaceSpy(store.get(), &Productivity::workspaceEditingIDChanged);
    store->setNoteEditingID(std::nullopt);
    store->setWorkspaceEditingID(std::nullopt);

    EXPECT_FALSE(suite->contains(kNoteID));
    EXPECT_FALSE(suite->contains(kWorkspaceID));
    EXPECT_EQ(noteSpy.count(), 1);
    EXPECT_EQ(workspaceSpy.count(), 1);
}

TEST_F(ProductivityTest, ANoteThatCannotBeEncodedLeavesTheStoredListInPlace)
{
    auto store = make();
    store->addNote(QStringLiteral("gespeichert"));
    const QVariant stored = suite->object(kNotes);
    QSignalSpy spy(store.get(), &Productivity::notesChanged);

    auto notes = store->notes();
    notes.prepend(QuickNote{QUuid::createUuid(), QStringLiteral("ohne Datum"), QDateTime()});
    store->setNotes(notes);

    EXPECT_EQ(store->notes().size(), 2);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(suite->object(kNotes), stored);
}

struct PinCase {
    const char* name;
    QStringList before;
    QString text;
    QStringList after;
};

class TogglePin : public ProductivityTest, public ::testing::WithParamInterface<PinCase> { };

TEST_P(TogglePin, PinsFirstOrUnpinsEveryEqualEntry)
{
    const auto& c = GetParam();
    auto store = make();
    store->setPins(c.before);

    store->togglePin(c.text);

    EXPECT_EQ(store->pins(), c.after);
    EXPECT_EQ(make()->pins(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Productivity, TogglePin,
    ::testing::Values(
        PinCase{"firstPin", {}, QStringLiteral("https://example.org"), {QStringLiteral("https://example.org")}},
        PinCase{"newTextGoesFirst", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("c"),
            {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        PinCase{"pinnedTextIsRemoved", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a"),
            {QStringLiteral("b")}},
        PinCase{"everyEqualEntryGoes", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")},
            QStringLiteral("a"), {QStringLiteral("b")}},
        PinCase{"textIsNotTrimmed", {QStringLiteral("a")}, QStringLiteral(" a"),
            {QStringLiteral(" a"), QStringLiteral("a")}},
        PinCase{"caseMatters", {QStringLiteral("a")}, QStringLiteral("A"), {QStringLiteral("A"), QStringLiteral("a")}},
        PinCase{"emptyTextIsPinned", {}, QString(), {QString()}}),
    caseName);

TEST_F(ProductivityTest, TogglingTwiceUnpins)
{
    auto store = make();
    store->togglePin(QStringLiteral("x"));
    store->togglePin(QStringLiteral("x"));
    EXPECT_TRUE(store->pins().isEmpty());
    EXPECT_EQ(suite->object(kPins), data("[]"));
}

struct NoteCase {
    const char* name;
    QString input;
    std::optional<QString> stored;
};

class AddNote : public ProductivityTest, public ::testing::WithParamInterface<NoteCase> { };

TEST_P(AddNote, PutsTheTrimmedTextFirstOrDoesNothing)
{
    const auto& c = GetParam();
    auto store = make();
    store->addNote(QStringLiteral("ältere"));
    const auto before = store->notes();
    clock.advance(5);
    suite->takeWrittenKeys();

    store->addNote(c.input);

    if (!c.stored) {
        EXPECT_EQ(store->notes(), before);
        EXPECT_TRUE(suite->takeWrittenKeys().isEmpty());
        return;
    }
    ASSERT_EQ(store->notes().size(), 2);
    const QuickNote& note = store->notes().at(0);
    EXPECT_EQ(note.text, *c.stored);
    EXPECT_EQ(note.date, clock.now());
    EXPECT_FALSE(note.id.isNull());
    EXPECT_NE(note.id, before.at(0).id);
    EXPECT_EQ(store->notes().at(1), before.at(0));
    EXPECT_EQ(make()->notes(), store->notes());
}

INSTANTIATE_TEST_SUITE_P(Productivity, AddNote,
    ::testing::Values(NoteCase{"trimmedBlanks", QStringLiteral("  Eine Notiz  "), QStringLiteral("Eine Notiz")},
        NoteCase{"innerLineBreaksStay", QStringLiteral("\tZeile 1\nZeile 2\r\n"), QStringLiteral("Zeile 1\nZeile 2")},
        NoteCase{"unicodeSpaces", QStringLiteral("\u00A0x\u2028"), QStringLiteral("x")},
        NoteCase{"blankAndLineFeed", QStringLiteral(" \n "), std::nullopt}, NoteCase{"empty", QString(), std::nullopt}),
    caseName);

struct WorkspaceCase {
    const char* name;
    QString input;
    QList<QUrl> urls;
    std::optional<QString> createdName;
    QStringList paths;
};

class CreateWorkspace : public ProductivityTest, public ::testing::WithParamInterface<WorkspaceCase> { };

TEST_P(CreateWorkspace, AppendsATrimmedPresetWithoutRepeatedPaths)
{
    const auto& c = GetParam();
    auto store = make();
    store->createWorkspace(QStringLiteral("Erster"), fileUrls({QStringLiteral("/srv")}));
    const auto before = store->presets();
    suite->takeWrittenKeys();

    store->createWorkspace(c.input, c.urls);

    if (!c.createdName) {
        EXPECT_EQ(store->presets(), before);
        EXPECT_TRUE(suite->takeWrittenKeys().isEmpty());
        return;
    }
    ASSERT_EQ(store->presets().size(), 2);
    EXPECT_EQ(store->presets().at(0), before.at(0));
    const WorkspacePreset& preset = store->presets().at(1);
    EXPECT_EQ(preset.name, *c.createdName);
    EXPECT_EQ(preset.paths, c.paths);
    EXPECT_FALSE(preset.id.isNull());
    EXPECT_NE(preset.id, before.at(0).id);
    EXPECT_EQ(make()->presets(), store->presets());
}

INSTANTIATE_TEST_SUITE_P(Productivity, CreateWorkspace,
    ::testing::Values(WorkspaceCase{"repeatsDropped", QStringLiteral(" Test "),
                          fileUrls({QStringLiteral("/tmp"), QStringLiteral("/Applications"), QStringLiteral("/tmp")}),
                          QStringLiteral("Test"), {QStringLiteral("/tmp"), QStringLiteral("/Applications")}},
        WorkspaceCase{"sameItemTwice", QStringLiteral("Apps"),
            fileUrls({QStringLiteral("/Applications"), QStringLiteral("/Applications")}), QStringLiteral("Apps"),
            {QStringLiteral("/Applications")}},
        WorkspaceCase{"trailingSlashIsTheSamePath", QStringLiteral("Ordner"),
            fileUrls({QStringLiteral("/tmp/"), QStringLiteral("/tmp"), QStringLiteral("/")}), QStringLiteral("Ordner"),
            {QStringLiteral("/tmp"), QStringLiteral("/")}},
        WorkspaceCase{"decodedPaths", QStringLiteral("Leer Zeichen"),
            {QUrl(QStringLiteral("file:///tmp/a%20b")), QUrl::fromLocalFile(QStringLiteral("/tmp/ä"))},
            QStringLiteral("Leer Zeichen"), {QStringLiteral("/tmp/a b"), QStringLiteral("/tmp/ä")}},
        WorkspaceCase{"noUrls", QStringLiteral("Test"), {}, std::nullopt, {}},
        WorkspaceCase{"blankName", QStringLiteral(" "), fileUrls({QStringLiteral("/tmp")}), std::nullopt, {}},
        WorkspaceCase{
            "lineBreaksOnly", QStringLiteral("\n\r\t"), fileUrls({QStringLiteral("/tmp")}), std::nullopt, {}}),
    caseName);

TEST_F(ProductivityTest, WorkspacePathsAreStoredAsPathsAndReadBackAsFileUrls)
{
    auto store = make();
    store->setWorkspacePaths(
        {QUrl::fromLocalFile(QStringLiteral("/Applications/")), QUrl(QStringLiteral("file:///x%20y"))});

    EXPECT_EQ(suite->stringArray(kPaths), (QStringList{QStringLiteral("/Applications"), QStringLiteral("/x y")}));
    EXPECT_EQ(make()->workspacePaths(),
        (QList<QUrl>{
            QUrl::fromLocalFile(QStringLiteral("/Applications")), QUrl::fromLocalFile(QStringLiteral("/x y"))}));
}

} // namespace
