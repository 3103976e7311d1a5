// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"
#include "platform/sim/SimDefaults.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kestrum {

void PrintTo(const PreferenceValues& v, std::ostream* os)
{
    *os << "{layout " << rawValue(v.layout).toStdString() << ", hover " << v.hover << ", openDelay " << v.openDelay
        << ", closeDelay " << v.closeDelay << ", animate " << v.animate << ", rememberPage " << v.rememberPage
        << ", screenMain " << v.screenMain << ", commands " << v.commands << ", commandDelay " << v.commandDelay
        << ", shortcut " << rawValue(v.shortcut).toStdString() << ", historyLimit " << v.historyLimit
        << ", focusMinutes " << v.focusMinutes << ", focusSound " << v.focusSound << "}";
}

namespace {

// A record that differs from the defaults in every field, so a decode that falls back (even for
// one field) shows.
PreferenceValues storedRecord()
{
    PreferenceValues v;
    v.layout = PanelLayout::tall;
    v.hover = false;
    v.openDelay = 0.35;
    v.closeDelay = 1.25;
    v.animate = false;
    v.rememberPage = false;
    v.screenMain = true;
    v.commands = false;
    v.commandDelay = 1.5;
    v.shortcut = HistoryShortcut::optionV;
    v.historyLimit = 20;
    v.focusMinutes = 40;
    v.focusSound = false;
    return v;
}

// The stored record as JSON members with literal values, so a case can swap one literal.
using Members = std::vector<std::pair<QString, QString>>;

Members storedMembers()
{
    return {
        {"layout", R"("tall")"},
        {"hover", "false"},
        {"openDelay", "0.35"},
        {"closeDelay", "1.25"},
        {"animate", "false"},
        {"rememberPage", "false"},
        {"screenMain", "true"},
        {"commands", "false"},
        {"commandDelay", "1.5"},
        {"shortcut", R"("optionV")"},
        {"historyLimit", "20"},
        {"focusMinutes", "40"},
        {"focusSound", "false"},
    };
}

QByteArray toJson(const Members& members)
{
    QStringList parts;
    for (const auto& [key, literal] : members)
        parts.append(QStringLiteral("\"%1\":%2").arg(key, literal));
    return QStringLiteral("{%1}").arg(parts.join(QLatin1Char(','))).toUtf8();
}

Members with(Members m, const QString& key, const QString& literal)
{
    for (auto& member : m)
        if (member.first == key)
            member.second = literal;
    return m;
}

Members without(Members m, const QString& key)
{
    std::erase_if(m, [&](const auto& member) { return member.first == key; });
    return m;
}

PreferenceValues decodedStored(const QByteArray& json)
{
    const auto v = PreferenceValues::decode(json);
    EXPECT_TRUE(v.has_value()) << json.toStdString();
    return v.value_or(PreferenceValues{});
}

struct LoadCase {
    std::string name;
    QVariant raw; // what sits under "preferences.v3"
    PreferenceValues expected;
};

std::vector<LoadCase> loadCases()
{
    const PreferenceValues defaults;
    const PreferenceValues stored = storedRecord();
    const auto data = [](const Members& m) { return QVariant(toJson(m)); };
    std::vector<LoadCase> cases;
    cases.push_back({"valid record", data(storedMembers()), stored});
    for (const auto& [key, literal] : storedMembers()) {
        cases.push_back({"missing " + key.toStdString(), data(without(storedMembers(), key)), defaults});
        cases.push_back({"null " + key.toStdString(), data(with(storedMembers(), key, "null")), defaults});
    }

    PreferenceValues limit60 = stored;
    limit60.historyLimit = 60;
    PreferenceValues minutes100 = stored;
    minutes100.focusMinutes = 100;
    PreferenceValues closeTwo = stored;
    closeTwo.closeDelay = 2.0;
    PreferenceValues openZero = stored;
    openZero.openDelay = 0.0;
    PreferenceValues wide = stored;
    wide.layout = PanelLayout::wide;
    PreferenceValues off = stored;
    off.shortcut = HistoryShortcut::off;
    const LoadCase typed[] = {
        {"string for a Bool", data(with(storedMembers(), "hover", R"("false")")), defaults},
        {"number for a Bool", data(with(storedMembers(), "focusSound", "0")), defaults},
        {"string for a double", data(with(storedMembers(), "openDelay", R"("0.35")")), defaults},
        {"Bool for a double", data(with(storedMembers(), "commandDelay", "true")), defaults},
        {"fraction for historyLimit", data(with(storedMembers(), "historyLimit", "60.5")), defaults},
        {"string for focusMinutes", data(with(storedMembers(), "focusMinutes", R"("25")")), defaults},
        {"integer beyond 64 bits", data(with(storedMembers(), "historyLimit", "10000000000000000000")), defaults},
        {"array for an integer", data(with(storedMembers(), "focusMinutes", "[25]")), defaults},
        {"60.0 is an integer", data(with(storedMembers(), "historyLimit", "60.0")), limit60},
        {"1e2 is an integer", data(with(storedMembers(), "focusMinutes", "1e2")), minutes100},
        {"integer literal for a double", data(with(storedMembers(), "closeDelay", "2")), closeTwo},
        {"zero literal for a double", data(with(storedMembers(), "openDelay", "0")), openZero},
        {"unknown layout", data(with(storedMembers(), "layout", R"("huge")")), defaults},
        {"layout in another case", data(with(storedMembers(), "layout", R"("Wide")")), defaults},
        {"number for layout", data(with(storedMembers(), "layout", "1")), defaults},
        {"other known layout", data(with(storedMembers(), "layout", R"("wide")")), wide},
        {"unknown shortcut", data(with(storedMembers(), "shortcut", R"("commandV")")), defaults},
        {"shortcut off", data(with(storedMembers(), "shortcut", R"("off")")), off},
    };
    cases.insert(cases.end(), std::begin(typed), std::end(typed));

    Members extra = storedMembers();
    extra.push_back({"historyLimitV2", "5"});
    extra.push_back({"theme", R"({"dark":true})"});
    cases.push_back({"extra keys", data(extra), stored});
    cases.push_back({"not JSON", QVariant(QByteArray("{\"layout\":\"tall\"")), defaults});
    cases.push_back({"empty data", QVariant(QByteArray()), defaults});
    cases.push_back({"JSON array", QVariant(QByteArray("[" + toJson(storedMembers()) + "]")), defaults});
    cases.push_back({"JSON string", QVariant(QByteArray(R"("balanced")")), defaults});
    cases.push_back({"stored as a string", QVariant(QString::fromUtf8(toJson(storedMembers()))), defaults});
    cases.push_back({"stored as a dictionary",
        QVariant(QJsonDocument::fromJson(toJson(storedMembers())).object().toVariantMap()), defaults});
    return cases;
}

TEST(PreferencesLoad, DecodesStrictlyOrFallsBackToTheWholeDefaultRecord)
{
    for (const auto& c : loadCases()) {
        SCOPED_TRACE(c.name);
        auto suite = std::make_shared<SimDefaults>(QStringLiteral("prefs"));
        suite->setRaw(kPreferencesKey, c.raw);
        suite->setRaw(kHoverMigrationKey, true);
        Preferences prefs(suite);
        EXPECT_EQ(prefs.values(), c.expected);
        // With the migration done, loading writes nothing, also after a failed decode.
        EXPECT_EQ(suite->takeWrittenKeys(), QStringList());
        EXPECT_EQ(suite->object(kPreferencesKey), c.raw);
        EXPECT_FALSE(prefs.changed);
    }
}

TEST(PreferencesLoad, DecodeFailureBeforeTheMigrationWritesTheDefaultRecord)
{
    auto suite = std::make_shared<SimDefaults>(QStringLiteral("prefs"));
    suite->setRaw(kPreferencesKey, QVariant(toJson(without(storedMembers(), "focusSound"))));
    Preferences prefs(suite);
    EXPECT_EQ(prefs.values(), PreferenceValues{});
    EXPECT_EQ(decodedStored(suite->data(kPreferencesKey).value_or(QByteArray())), PreferenceValues{});
    EXPECT_EQ(suite->object(kHoverMigrationKey), QVariant(true));
}

TEST(PreferencesLoad, EmptyDefaultsWriteTheDefaultRecordAndTheFlag)
{
    auto suite = std::make_shared<SimDefaults>(QStringLiteral("prefs"));
    Preferences prefs(suite);
    EXPECT_EQ(prefs.values(), PreferenceValues{});
    EXPECT_EQ(prefs.defaults(), suite);
    const QStringList written = suite->takeWrittenKeys();
    EXPECT_TRUE(written.contains(kPreferencesKey));
    EXPECT_TRUE(written.contains(kHoverMigrationKey));
    const QVariant stored = suite->object(kPreferencesKey);
    ASSERT_EQ(stored.metaType().id(), QMetaType::QByteArray);
    EXPECT_EQ(decodedStored(stored.toByteArray()), PreferenceValues{});
    const QVariant flag = suite->object(kHoverMigrationKey);
    EXPECT_EQ(flag.metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(flag.toBool());
}

struct MigrationCase {
    double storedDelay;
    QVariant flag; // invalid: absent
    double expectedDelay;
    bool rewritten;
};

TEST(PreferencesLoad, MigrationMatrix)
{
    const MigrationCase cases[] = {
        {0.12, QVariant(), 0.0, true},
        {0.12, QVariant(false), 0.0, true},
        {0.12, QVariant(true), 0.12, false},
        {0.12005, QVariant(), 0.0, true},
        {0.12005, QVariant(false), 0.0, true},
        {0.12005, QVariant(true), 0.12005, false},
        {0.35, QVariant(), 0.35, true},
        {0.35, QVariant(false), 0.35, true},
        {0.35, QVariant(true), 0.35, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "openDelay " << c.storedDelay << ", flag "
                                          << (c.flag.isValid() ? (c.flag.toBool() ? "true" : "false") : "absent"));
        auto suite = std::make_shared<SimDefaults>(QStringLiteral("prefs"));
        PreferenceValues stored = storedRecord();
        stored.openDelay = c.storedDelay;
        const QByteArray json = toJson(with(storedMembers(), "openDelay", QString::number(c.storedDelay, 'g', 17)));
        suite->setRaw(kPreferencesKey, json);
        if (c.flag.isValid())
            suite->setRaw(kHoverMigrationKey, c.flag);

        Preferences prefs(suite);

        PreferenceValues expected = stored;
        expected.openDelay = c.expectedDelay;
        EXPECT_EQ(prefs.values(), expected);
        EXPECT_EQ(suite->takeWrittenKeys().contains(kPreferencesKey), c.rewritten);
        if (c.rewritten)
            EXPECT_EQ(decodedStored(suite->data(kPreferencesKey).value_or(QByteArray())), expected);
        else
            EXPECT_EQ(suite->object(kPreferencesKey), QVariant(json));
        EXPECT_EQ(suite->object(kHoverMigrationKey), QVariant(true));
    }
}

class PreferencesChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        suite->setRaw(kPreferencesKey, toJson(storedMembers()));
        suite->setRaw(kHoverMigrationKey, true);
        prefs = std::make_unique<Preferences>(suite);
        suite->takeWrittenKeys();
    }

    QByteArray storedJson() const { return suite->data(kPreferencesKey).value_or(QByteArray()); }

    std::shared_ptr<SimDefaults> suite = std::make_shared<SimDefaults>(QStringLiteral("prefs"));
    std::unique_ptr<Preferences> prefs;
};

TEST_F(PreferencesChange, EqualWriteStillStoresNotifiesAndCallsChanged)
{
    int calls = 0;
    prefs->changed = [&] { ++calls; };
    QSignalSpy spy(prefs.get(), &Preferences::valuesChanged);
    prefs->setValues(prefs->values());
    EXPECT_EQ(suite->takeWrittenKeys(), QStringList{kPreferencesKey});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(decodedStored(storedJson()), storedRecord());
}

TEST_F(PreferencesChange, ChangedRunsAfterTheRecordIsStored)
{
    PreferenceValues next = storedRecord();
    next.layout = PanelLayout::wide;
    next.historyLimit = 5;
    std::optional<PreferenceValues> seenInStorage;
    prefs->changed = [&] { seenInStorage = PreferenceValues::decode(storedJson()); };
    prefs->setValues(next);
    EXPECT_EQ(prefs->values(), next);
    ASSERT_TRUE(seenInStorage.has_value());
    EXPECT_EQ(*seenInStorage, next);
}

TEST_F(PreferencesChange, WithoutChangedTheWriteOnlyStores)
{
    ASSERT_FALSE(prefs->changed);
    PreferenceValues next = storedRecord();
    next.focusMinutes = 50;
    prefs->setValues(next);
    EXPECT_EQ(suite->takeWrittenKeys(), QStringList{kPreferencesKey});
    EXPECT_EQ(decodedStored(storedJson()), next);
}

TEST_F(PreferencesChange, UpdateWritesTheWholeRecordWithOneFieldChanged)
{
    int calls = 0;
    prefs->changed = [&] { ++calls; };
    prefs->update([](PreferenceValues& v) { v.shortcut = HistoryShortcut::controlShiftV; });
    PreferenceValues expected = storedRecord();
    expected.shortcut = HistoryShortcut::controlShiftV;
    EXPECT_EQ(prefs->values(), expected);
    EXPECT_EQ(decodedStored(storedJson()), expected);
    EXPECT_EQ(calls, 1);
}

TEST_F(PreferencesChange, NonFiniteDelayStoresNothingButStillCallsChanged)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()};
    double PreferenceValues::*fields[]
        = {&PreferenceValues::openDelay, &PreferenceValues::closeDelay, &PreferenceValues::commandDelay};
    for (auto field : fields) {
        for (double value : bad) {
            SCOPED_TRACE(::testing::Message() << "value " << value);
            const QByteArray before = storedJson();
            int calls = 0;
            prefs->changed = [&] { ++calls; };
            PreferenceValues next = storedRecord();
            next.*field = value;
            prefs->setValues(next);
            EXPECT_EQ(suite->takeWrittenKeys(), QStringList());
            EXPECT_EQ(storedJson(), before);
            EXPECT_EQ(calls, 1);
            const double kept = prefs->values().*field;
            EXPECT_TRUE(std::isnan(value) ? std::isnan(kept) : kept == value);
        }
    }
}

TEST(PreferenceValuesCoding, EncodesTheThirteenFieldsWithTheirJsonTypes)
{
    const auto json = storedRecord().encode();
    ASSERT_TRUE(json.has_value());
    const QJsonObject o = QJsonDocument::fromJson(*json).object();
    QStringList keys;
    for (const auto& [key, literal] : storedMembers())
        keys.append(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(o.keys(), keys);
    EXPECT_EQ(o.value("layout"), QJsonValue("tall"));
    EXPECT_EQ(o.value("shortcut"), QJsonValue("optionV"));
    for (const char* key : {"hover", "animate", "rememberPage", "screenMain", "commands", "focusSound"})
        EXPECT_TRUE(o.value(QLatin1String(key)).isBool()) << key;
    EXPECT_EQ(o.value("openDelay"), QJsonValue(0.35));
    EXPECT_EQ(o.value("closeDelay"), QJsonValue(1.25));
    EXPECT_EQ(o.value("commandDelay"), QJsonValue(1.5));
    EXPECT_EQ(o.value("historyLimit"), QJsonValue(20));
    EXPECT_EQ(o.value("focusMinutes"), QJsonValue(40));
    EXPECT_EQ(decodedStored(*json), storedRecord());
    EXPECT_EQ(decodedStored(*PreferenceValues{}.encode()), PreferenceValues{});
}

TEST(PreferenceValuesCoding, EqualityComparesEveryField)
{
    const PreferenceValues base = storedRecord();
    std::vector<std::function<void(PreferenceValues&)>> edits = {
        [](auto& v) { v.layout = PanelLayout::balanced; },
        [](auto& v) { v.hover = true; },
        [](auto& v) { v.openDelay = 0.3500000001; },
        [](auto& v) { v.closeDelay = 0.5; },
        [](auto& v) { v.animate = true; },
        [](auto& v) { v.rememberPage = true; },
        [](auto& v) { v.screenMain = false; },
        [](auto& v) { v.commands = true; },
        [](auto& v) { v.commandDelay = 0.8; },
        [](auto& v) { v.shortcut = HistoryShortcut::controlV; },
        [](auto& v) { v.historyLimit = 21; },
        [](auto& v) { v.focusMinutes = 25; },
        [](auto& v) { v.focusSound = true; },
    };
    EXPECT_EQ(base, storedRecord());
    for (size_t i = 0; i < edits.size(); ++i) {
        PreferenceValues v = base;
        edits[i](v);
        EXPECT_NE(v, base) << "field " << i + 1;
    }
}

TEST(PreferenceValuesCoding, DefaultsOfTheRecord)
{
    const PreferenceValues v;
    EXPECT_EQ(v.layout, PanelLayout::balanced);
    EXPECT_TRUE(v.hover);
    EXPECT_EQ(v.openDelay, 0.0);
    EXPECT_EQ(v.closeDelay, 0.5);
    EXPECT_TRUE(v.animate);
    EXPECT_TRUE(v.rememberPage);
    EXPECT_FALSE(v.screenMain);
    EXPECT_TRUE(v.commands);
    EXPECT_EQ(v.commandDelay, 0.8);
    EXPECT_EQ(v.shortcut, HistoryShortcut::controlV);
    EXPECT_EQ(v.historyLimit, 60);
    EXPECT_EQ(v.focusMinutes, 25);
    EXPECT_TRUE(v.focusSound);
}

TEST(PreferenceEnums, RawValuesInCaseOrder)
{
    const std::pair<PanelLayout, const char*> layouts[]
        = {{PanelLayout::wide, "wide"}, {PanelLayout::balanced, "balanced"}, {PanelLayout::tall, "tall"}};
    ASSERT_EQ(kAllPanelLayouts.size(), std::size(layouts));
    for (size_t i = 0; i < std::size(layouts); ++i) {
        const auto [layout, raw] = layouts[i];
        EXPECT_EQ(kAllPanelLayouts[i], layout) << i;
        EXPECT_EQ(rawValue(layout), QLatin1String(raw));
        EXPECT_EQ(panelLayoutFromRawValue(QLatin1String(raw)), layout);
    }
    const std::pair<HistoryShortcut, const char*> shortcuts[]
        = {{HistoryShortcut::controlV, "controlV"}, {HistoryShortcut::controlShiftV, "controlShiftV"},
            {HistoryShortcut::optionV, "optionV"}, {HistoryShortcut::off, "off"}};
    ASSERT_EQ(kAllHistoryShortcuts.size(), std::size(shortcuts));
    for (size_t i = 0; i < std::size(shortcuts); ++i) {
        const auto [shortcut, raw] = shortcuts[i];
        EXPECT_EQ(kAllHistoryShortcuts[i], shortcut) << i;
        EXPECT_EQ(rawValue(shortcut), QLatin1String(raw));
        EXPECT_EQ(historyShortcutFromRawValue(QLatin1String(raw)), shortcut);
    }
    for (const char* unknown : {"", "Balanced", "balanced ", "huge"})
        EXPECT_FALSE(panelLayoutFromRawValue(QLatin1String(unknown)).has_value()) << unknown;
    for (const char* unknown : {"", "controlv", "Off", "commandV"})
        EXPECT_FALSE(historyShortcutFromRawValue(QLatin1String(unknown)).has_value()) << unknown;
}

} // namespace
} // namespace kestrum
