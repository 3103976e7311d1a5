// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppInstance.h"
#include "platform/linux/LinuxDefaults.h"
#include "platform/sim/SimDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrum {
namespace {

const QString kSuite = QStringLiteral("Kestrum.DefaultsTest");

// Compares type and value, recursively; NaN equals NaN and dates compare to the millisecond.
::testing::AssertionResult sameTyped(const QVariant& actual, const QVariant& expected, const QString& at = {})
{
    const QString where = at.isEmpty() ? QStringLiteral("value") : at;
    if (actual.metaType() != expected.metaType()) {
        const char* a = actual.metaType().name();
        const char* e = expected.metaType().name();
        return ::testing::AssertionFailure()
            << where.toStdString() << ": type " << (a ? a : "invalid") << " instead of " << (e ? e : "invalid");
    }
    switch (expected.metaType().id()) {
    case QMetaType::Double: {
        const double a = actual.toDouble();
        const double e = expected.toDouble();
        if (std::isnan(e) ? !std::isnan(a) : a != e)
            return ::testing::AssertionFailure() << where.toStdString() << ": " << a << " instead of " << e;
        return ::testing::AssertionSuccess();
    }
    case QMetaType::QDateTime: {
        const QDateTime a = actual.toDateTime();
        const QDateTime e = expected.toDateTime();
        if (a != e || a.toMSecsSinceEpoch() != e.toMSecsSinceEpoch())
            return ::testing::AssertionFailure()
                << where.toStdString() << ": " << a.toString(Qt::ISODateWithMs).toStdString() << " instead of "
                << e.toString(Qt::ISODateWithMs).toStdString();
        return ::testing::AssertionSuccess();
    }
    case QMetaType::QVariantList: {
        const auto a = actual.toList();
        const auto e = expected.toList();
        if (a.size() != e.size())
            return ::testing::AssertionFailure()
                << where.toStdString() << ": " << a.size() << " elements instead of " << e.size();
        for (qsizetype i = 0; i < e.size(); ++i)
            if (auto r = sameTyped(a[i], e[i], where + QStringLiteral("[%1]").arg(i)); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    case QMetaType::QVariantMap: {
        const auto a = actual.toMap();
        const auto e = expected.toMap();
        if (a.keys() != e.keys())
            return ::testing::AssertionFailure()
                << where.toStdString() << ": keys " << a.keys().join(u',').toStdString() << " instead of "
                << e.keys().join(u',').toStdString();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (auto r = sameTyped(a.value(it.key()), it.value(), where + u'.' + it.key()); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    default:
        if (actual != expected)
            return ::testing::AssertionFailure() << where.toStdString() << ": " << actual.toString().toStdString()
                                                 << " instead of " << expected.toString().toStdString();
        return ::testing::AssertionSuccess();
    }
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

unsigned modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// `levels` arrays, or dictionaries, one inside the other around `inner`.
QVariant nested(int levels, bool dictionaries, const QVariant& inner)
{
    QVariant v = inner;
    for (int i = 0; i < levels; ++i)
        v = dictionaries ? QVariant(QVariantMap{{QStringLiteral("k"), v}}) : QVariant(QVariantList{v});
    return v;
}

QDateTime fromMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The reader takes dates whose milliseconds since 1970 stay below 9e18 either way. 9e18 - 1024
// is the largest double below that, so its stored seconds come back exactly.
constexpr qint64 kLatestReadableMs = 8'999'999'999'999'998'976;

// Values at the edges of what the settings file can hold and its reader takes back.
struct BoundaryCase {
    std::string name;
    QVariant value;
    bool storable;
};

std::vector<BoundaryCase> boundaryCases()
{
    constexpr int limit = Defaults::kMaxNesting;
    const QVariant scalar(QStringLiteral("inner"));
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    return {
        {"DateLatestReadable", QVariant(fromMs(kLatestReadableMs)), true},
        {"DateEarliestReadable", QVariant(fromMs(-kLatestReadableMs)), true},
        // Below the limit as an integer, but its stored seconds read back at it.
        {"DateOneMsBelowTheLimit", QVariant(fromMs(8'999'999'999'999'999'999)), false},
        {"DateOneMsAboveMinusTheLimit", QVariant(fromMs(-8'999'999'999'999'999'999)), false},
        {"DateAtTheLimit", QVariant(fromMs(9'000'000'000'000'000'000)), false},
        {"DateAtMinusTheLimit", QVariant(fromMs(-9'000'000'000'000'000'000)), false},
        {"DateLatestQDateTime", QVariant(fromMs(max)), false},
        {"DateEarliestQDateTime", QVariant(fromMs(min)), false},
        {"DateBeyondTheLimitInsideAnArray",
            QVariant(QVariantList{QVariant(true), QVariant(fromMs(9'000'000'000'000'000'000))}), false},
        {"ArraysNestedToTheLimit", nested(limit, false, scalar), true},
        {"DictionariesNestedToTheLimit", nested(limit, true, scalar), true},
        {"EmptyArrayAtTheLimit", nested(limit - 1, false, QVariant(QVariantList{})), true},
        {"ArraysNestedOnePastTheLimit", nested(limit + 1, false, scalar), false},
        {"DictionariesNestedOnePastTheLimit", nested(limit + 1, true, scalar), false},
        {"MixedNestedOnePastTheLimit", nested(limit, true, QVariant(QVariantList{scalar})), false},
        {"EmptyDictionaryOnePastTheLimit", nested(limit, false, QVariant(QVariantMap{})), false},
    };
}

// ---------------------------------------------------------------------------------------------
// Both backends behind one face: write through one suite object, read back through another.

enum class Backend { Sim, JsonFile };

class Backing {
public:
    explicit Backing(Backend backend)
        : m_backend(backend)
    {
        if (backend == Backend::JsonFile)
            m_file = std::make_unique<JsonFileDefaultsStore>(m_dir.path());
    }
    DefaultsStore& store()
    {
        if (m_file)
            return *m_file;
        return m_sim;
    }
    // The suite as a later run sees it: a fresh file store over the same folder.
    std::shared_ptr<Defaults> reopened(const QString& name)
    {
        if (m_backend == Backend::Sim)
            return m_sim.suite(name);
        m_reopened = std::make_unique<JsonFileDefaultsStore>(m_dir.path());
        return m_reopened->suite(name);
    }
    QString directory() const { return m_dir.path(); }

private:
    Backend m_backend;
    QTemporaryDir m_dir;
    SimDefaultsStore m_sim;
    std::unique_ptr<JsonFileDefaultsStore> m_file;
    std::unique_ptr<JsonFileDefaultsStore> m_reopened;
};

std::string backendName(Backend b)
{
    return b == Backend::Sim ? "Sim" : "JsonFile";
}

// ---------------------------------------------------------------------------------------------
// Round trip: what goes in comes back with the same type and value, also after a reload.

struct RoundTripCase {
    std::string name;
    QVariant in;
    QVariant out; // the normalised form that must come back
};

std::vector<RoundTripCase> roundTripCases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QByteArray withNul("\0a\0\xff\x00z", 6);
    const QDateTime date = utc(2026, 1, 15, 12, 34, 56, 789);
    const QVariantList mixed{QVariant(true), QVariant(qint64(7)), QVariant(2.5), QVariant(QStringLiteral("x")),
        QVariant(withNul), QVariant(date), QVariant(-inf), QVariant(QVariantList{QVariant(false)})};
    const QVariantMap dictionaries{
        {QStringLiteral("outer"),
            QVariantMap{{QStringLiteral("list"),
                            QVariantList{QVariant(qint64(1)), QVariant(QStringLiteral("two")),
                                QVariantMap{{QStringLiteral("flag"), QVariant(false)}}}},
                {QStringLiteral("inner"),
                    QVariantMap{{QStringLiteral("d"), QVariant(0.25)}, {QStringLiteral("nan"), QVariant(nan)},
                        {QStringLiteral("date"), QVariant(date)}}}}},
        {QStringLiteral("empty"), QVariantMap{}},
        {QStringLiteral("strings"), QVariantList{QVariant(QStringLiteral("only"))}},
    };
    const qint64 big = qint64(1) << 62;
    std::vector<RoundTripCase> cases{
        {"BoolTrue", QVariant(true), QVariant(true)},
        {"BoolFalse", QVariant(false), QVariant(false)},
        {"IntIsNotDouble", QVariant(42), QVariant(qint64(42))},
        {"IntZero", QVariant(0), QVariant(qint64(0))},
        {"Int2Pow62", QVariant(big), QVariant(big)},
        {"Int2Pow62Plus1", QVariant(big + 1), QVariant(big + 1)},
        {"IntMax", QVariant(std::numeric_limits<qint64>::max()), QVariant(std::numeric_limits<qint64>::max())},
        {"IntMin", QVariant(std::numeric_limits<qint64>::min()), QVariant(std::numeric_limits<qint64>::min())},
        {"UnsignedInt", QVariant(4000000000u), QVariant(qint64(4000000000))},
        {"DoubleFraction", QVariant(0.1), QVariant(0.1)},
        {"DoubleWhole", QVariant(3.0), QVariant(3.0)},
        {"DoubleZero", QVariant(0.0), QVariant(0.0)},
        {"DoubleHuge", QVariant(1.0e300), QVariant(1.0e300)},
        {"DoubleNaN", QVariant(nan), QVariant(nan)},
        {"DoubleInfinity", QVariant(inf), QVariant(inf)},
        {"DoubleMinusInfinity", QVariant(-inf), QVariant(-inf)},
        {"StringUmlautsEmoji", QVariant(QStringLiteral("Grüße aus Köln 👋🏽 ß")),
            QVariant(QStringLiteral("Grüße aus Köln 👋🏽 ß"))},
        {"StringEmpty", QVariant(QString()), QVariant(QString())},
        {"DataWithNul", QVariant(withNul), QVariant(withNul)},
        {"DataEmpty", QVariant(QByteArray()), QVariant(QByteArray())},
        {"DateMilliseconds", QVariant(date), QVariant(date)},
        {"DateBeforeReference", QVariant(utc(1999, 12, 31, 23, 59, 59, 1)), QVariant(utc(1999, 12, 31, 23, 59, 59, 1))},
        {"DateFarFuture", QVariant(utc(9999, 12, 31, 23, 59, 59, 999)), QVariant(utc(9999, 12, 31, 23, 59, 59, 999))},
        {"DateFarPast", QVariant(utc(1000, 1, 1, 0, 0, 0, 1)), QVariant(utc(1000, 1, 1, 0, 0, 0, 1))},
        {"DateWithOffset", QVariant(QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0, 5), Qt::OffsetFromUTC, 3600)),
            QVariant(utc(2026, 3, 1, 8, 0, 0, 5))},
        {"OneStringArray", QVariant(QVariantList{QVariant(QStringLiteral("only"))}),
            QVariant(QVariantList{QVariant(QStringLiteral("only"))})},
        {"StringListBecomesArray", QVariant(QStringList{QStringLiteral("a")}),
            QVariant(QVariantList{QVariant(QStringLiteral("a"))})},
        {"EmptyArray", QVariant(QVariantList{}), QVariant(QVariantList{})},
        {"MixedArray", QVariant(mixed), QVariant(mixed)},
        {"NestedDictionaries", QVariant(dictionaries), QVariant(dictionaries)},
    };
    for (const auto& b : boundaryCases())
        if (b.storable)
            cases.push_back({b.name, b.value, b.value});
    return cases;
}

class DefaultsRoundTrip : public ::testing::TestWithParam<std::tuple<Backend, RoundTripCase>> { };

TEST_P(DefaultsRoundTrip, KeepsTypeAndValue)
{
    const auto& [backend, c] = GetParam();
    Backing backing(backend);
    {
        auto suite = backing.store().suite(kSuite);
        ASSERT_TRUE(suite);
        ASSERT_TRUE(suite->set(QStringLiteral("key"), c.in));
        EXPECT_TRUE(sameTyped(suite->object(QStringLiteral("key")), c.out)) << "before reload";
    }
    auto again = backing.reopened(kSuite);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->keys(), QStringList{QStringLiteral("key")});
    EXPECT_TRUE(sameTyped(again->object(QStringLiteral("key")), c.out)) << "after reload";
}

INSTANTIATE_TEST_SUITE_P(Values, DefaultsRoundTrip,
    ::testing::Combine(::testing::Values(Backend::Sim, Backend::JsonFile), ::testing::ValuesIn(roundTripCases())),
    [](const auto& p) { return std::get<1>(p.param).name + "_" + backendName(std::get<0>(p.param)); });

// Every value of the table in one suite at once, so keys do not disturb each other.
TEST(DefaultsRoundTripAll, WholeTableInOneFile)
{
    Backing backing(Backend::JsonFile);
    const auto cases = roundTripCases();
    {
        auto suite = backing.store().suite(kSuite);
        for (const auto& c : cases)
            ASSERT_TRUE(suite->set(QString::fromStdString(c.name), c.in)) << c.name;
    }
    auto again = backing.reopened(kSuite);
    EXPECT_EQ(again->keys().size(), qsizetype(cases.size()));
    for (const auto& c : cases)
        EXPECT_TRUE(sameTyped(again->object(QString::fromStdString(c.name)), c.out)) << c.name;
}

// ---------------------------------------------------------------------------------------------
// Values outside the supported types, and values the settings file could not give back, are
// refused and change nothing.

struct RejectedCase {
    std::string name;
    QVariant value;
};

std::vector<RejectedCase> rejectedCases()
{
    std::vector<RejectedCase> cases{
        {"Url", QVariant(QUrl(QStringLiteral("https://example.org/")))},
        {"Point", QVariant(QPoint(1, 2))},
        {"Uuid", QVariant(QUuid::createUuid())},
        {"Char", QVariant(QChar(u'x'))},
        {"Hash", QVariant(QVariantHash{{QStringLiteral("a"), QVariant(true)}})},
        {"InvalidDate", QVariant(QDateTime())},
        {"UnsignedAboveInt64", QVariant(std::numeric_limits<quint64>::max())},
        {"ArrayWithUrl", QVariant(QVariantList{QVariant(true), QVariant(QUrl(QStringLiteral("file:///x")))})},
        {"ArrayWithInvalid", QVariant(QVariantList{QVariant()})},
        {"DictionaryWithPoint", QVariant(QVariantMap{{QStringLiteral("p"), QVariant(QPoint(3, 4))}})},
        {"DeepDictionaryWithInvalidDate",
            QVariant(
                QVariantMap{{QStringLiteral("a"), QVariantList{QVariantMap{{QStringLiteral("d"), QDateTime()}}}}})},
    };
    for (const auto& b : boundaryCases())
        if (!b.storable)
            cases.push_back({b.name, b.value});
    return cases;
}

class DefaultsRejects : public ::testing::TestWithParam<std::tuple<Backend, RejectedCase>> { };

TEST_P(DefaultsRejects, UnsupportedTypeChangesNothing)
{
    const auto& [backend, c] = GetParam();
    Backing backing(backend);
    {
        auto suite = backing.store().suite(kSuite);
        EXPECT_FALSE(suite->set(QStringLiteral("new"), c.value));
        EXPECT_FALSE(suite->contains(QStringLiteral("new")));
        suite->setString(QStringLiteral("old"), QStringLiteral("kept"));
        EXPECT_FALSE(suite->set(QStringLiteral("old"), c.value));
        EXPECT_EQ(suite->string(QStringLiteral("old")), QStringLiteral("kept"));
    }
    auto again = backing.reopened(kSuite);
    EXPECT_EQ(again->keys(), QStringList{QStringLiteral("old")});
    EXPECT_EQ(again->string(QStringLiteral("old")), QStringLiteral("kept"));
}

INSTANTIATE_TEST_SUITE_P(Types, DefaultsRejects,
    ::testing::Combine(::testing::Values(Backend::Sim, Backend::JsonFile), ::testing::ValuesIn(rejectedCases())),
    [](const auto& p) { return std::get<1>(p.param).name + "_" + backendName(std::get<0>(p.param)); });

// Removing a key, by remove() or by setting nothing, lasts across a reload.
class DefaultsRemoveKey : public ::testing::TestWithParam<Backend> { };

TEST_P(DefaultsRemoveKey, RemovalIsStored)
{
    Backing backing(GetParam());
    {
        auto suite = backing.store().suite(kSuite);
        suite->setInteger(QStringLiteral("a"), 1);
        suite->setInteger(QStringLiteral("b"), 2);
        suite->setInteger(QStringLiteral("c"), 3);
        suite->remove(QStringLiteral("a"));
        EXPECT_TRUE(suite->set(QStringLiteral("b"), QVariant()));
        suite->remove(QStringLiteral("missing"));
        EXPECT_EQ(suite->keys(), QStringList{QStringLiteral("c")});
    }
    auto again = backing.reopened(kSuite);
    EXPECT_EQ(again->keys(), QStringList{QStringLiteral("c")});
    EXPECT_EQ(again->integer(QStringLiteral("c")), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, DefaultsRemoveKey, ::testing::Values(Backend::Sim, Backend::JsonFile),
    [](const auto& p) { return backendName(p.param); });

// ---------------------------------------------------------------------------------------------
// Suites by name, on both backends.

class DefaultsStoreIdentity : public ::testing::TestWithParam<Backend> { };

TEST_P(DefaultsStoreIdentity, OneNameOneObject)
{
    Backing backing(GetParam());
    auto& store = backing.store();
    EXPECT_EQ(store.suite(kSuite), store.suite(kSuite));
    EXPECT_EQ(store.standard(), store.standard());
    EXPECT_EQ(store.standard(), store.suite(QString()));
    EXPECT_NE(store.suite(kSuite), store.standard());
    EXPECT_NE(store.suite(QStringLiteral("a")), store.suite(QStringLiteral("A")));
}

// A suite named like the application is the standard suite (on disk they share one file, so two
// objects would overwrite each other's values).
TEST_P(DefaultsStoreIdentity, ApplicationIdNamesTheStandardSuite)
{
    Backing backing(GetParam());
    auto& store = backing.store();
    auto standard = store.standard();
    auto named = store.suite(kApplicationId);
    EXPECT_EQ(standard, named);
    standard->setInteger(QStringLiteral("a"), 1);
    named->setInteger(QStringLiteral("b"), 2);
    auto again = backing.reopened(QString());
    EXPECT_EQ(again->integer(QStringLiteral("a")), 1);
    EXPECT_EQ(again->integer(QStringLiteral("b")), 2);
}

// After a removal the holder and a later suite() call share one object, and only what was written
// after the removal is kept.
TEST_P(DefaultsStoreIdentity, RemovePersistentDomainKeepsOneObject)
{
    Backing backing(GetParam());
    auto& store = backing.store();
    auto held = store.suite(kSuite);
    held->setInteger(QStringLiteral("a"), 1);
    store.standard()->setBool(QStringLiteral("other"), true);

    store.removePersistentDomain(kSuite);
    EXPECT_TRUE(held->keys().isEmpty()) << "a holder of the suite still sees the old values";
    auto later = store.suite(kSuite);
    EXPECT_EQ(later, held);
    held->setInteger(QStringLiteral("b"), 2);
    later->setInteger(QStringLiteral("c"), 3);
    EXPECT_EQ(backing.reopened(kSuite)->keys(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(backing.reopened(QString())->boolValue(QStringLiteral("other"))) << "other suites are untouched";

    // Removed again while only the holder has it.
    store.removePersistentDomain(kSuite);
    later.reset();
    held->setInteger(QStringLiteral("d"), 4);
    store.removePersistentDomain(kSuite);
    EXPECT_TRUE(held->keys().isEmpty());
    EXPECT_TRUE(backing.reopened(kSuite)->keys().isEmpty());
}

TEST_P(DefaultsStoreIdentity, RemovingAnUnknownSuiteIsHarmless)
{
    Backing backing(GetParam());
    backing.store().removePersistentDomain(QStringLiteral("never.made"));
    EXPECT_TRUE(backing.store().suite(QStringLiteral("never.made"))->keys().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, DefaultsStoreIdentity, ::testing::Values(Backend::Sim, Backend::JsonFile),
    [](const auto& p) { return backendName(p.param); });

TEST(SimDefaultsStore, HasSuiteAndUnavailableNames)
{
    SimDefaultsStore store;
    store.unavailable = QStringList{QStringLiteral("refused")};
    EXPECT_EQ(store.suite(QStringLiteral("refused")), nullptr);
    EXPECT_FALSE(store.hasSuite(QStringLiteral("refused")));
    EXPECT_FALSE(store.hasSuite(kSuite));
    auto suite = store.suite(kSuite);
    EXPECT_TRUE(store.hasSuite(kSuite));
    store.removePersistentDomain(kSuite);
    EXPECT_FALSE(store.hasSuite(kSuite));
    EXPECT_EQ(store.suite(kSuite), suite);
    EXPECT_TRUE(store.hasSuite(kSuite));
    store.standard();
    EXPECT_TRUE(store.hasSuite(kApplicationId));
}

// ---------------------------------------------------------------------------------------------
// Typed readers.

struct ReaderCase {
    std::string name;
    QVariant stored; // invalid: the key is missing
    bool boolValue;
    qint64 integer;
    double doubleValue;
    std::optional<QString> string;
    std::optional<QStringList> stringArray;
};

std::vector<ReaderCase> readerCases()
{
    const auto s = [](const char* t) { return QVariant(QString::fromUtf8(t)); };
    const auto list = [](std::initializer_list<QVariant> l) { return QVariant(QVariantList(l)); };
    return {
        {"Missing", QVariant(), false, 0, 0.0, std::nullopt, std::nullopt},
        {"BoolTrue", QVariant(true), true, 1, 1.0, std::nullopt, std::nullopt},
        {"BoolFalse", QVariant(false), false, 0, 0.0, std::nullopt, std::nullopt},
        {"Int", QVariant(qint64(5)), true, 5, 5.0, QStringLiteral("5"), std::nullopt},
        {"IntZero", QVariant(qint64(0)), false, 0, 0.0, QStringLiteral("0"), std::nullopt},
        {"IntNegative", QVariant(qint64(-3)), true, -3, -3.0, QStringLiteral("-3"), std::nullopt},
        {"DoubleTruncates", QVariant(2.9), true, 2, 2.9, QStringLiteral("2.9"), std::nullopt},
        {"DoubleNegativeTruncates", QVariant(-2.9), true, -2, -2.9, QStringLiteral("-2.9"), std::nullopt},
        {"DoubleHugeClamps", QVariant(1.0e300), true, std::numeric_limits<qint64>::max(), 1.0e300,
            QStringLiteral("1e+300"), std::nullopt},
        {"DoubleNaNIsZeroInteger", QVariant(std::numeric_limits<double>::quiet_NaN()), true, 0,
            std::numeric_limits<double>::quiet_NaN(), QStringLiteral("nan"), std::nullopt},
        {"StringYes", s("YES"), true, 0, 0.0, QStringLiteral("YES"), std::nullopt},
        {"StringTrue", s(" true "), true, 0, 0.0, QStringLiteral(" true "), std::nullopt},
        {"StringNumber", s("12"), true, 12, 12.0, QStringLiteral("12"), std::nullopt},
        {"StringWord", s("abc"), false, 0, 0.0, QStringLiteral("abc"), std::nullopt},
        {"Data", QVariant(QByteArray("12")), false, 0, 0.0, std::nullopt, std::nullopt},
        {"Date", QVariant(utc(2026, 1, 1, 0, 0, 0, 0)), false, 0, 0.0, std::nullopt, std::nullopt},
        {"StringArray", list({s("a"), s("b")}), false, 0, 0.0, std::nullopt, QStringList{"a", "b"}},
        {"OneStringArray", list({s("a")}), false, 0, 0.0, std::nullopt, QStringList{"a"}},
        {"EmptyArray", list({}), false, 0, 0.0, std::nullopt, QStringList{}},
        {"ArrayWithNumber", list({s("a"), QVariant(qint64(1))}), false, 0, 0.0, std::nullopt, std::nullopt},
        {"ArrayWithNestedArray", list({list({s("a")})}), false, 0, 0.0, std::nullopt, std::nullopt},
        {"Dictionary", QVariant(QVariantMap{{QStringLiteral("a"), s("b")}}), false, 0, 0.0, std::nullopt, std::nullopt},
    };
}

class DefaultsReaders : public ::testing::TestWithParam<ReaderCase> { };

TEST_P(DefaultsReaders, Coercions)
{
    const auto& c = GetParam();
    SimDefaults suite(kSuite);
    const QString key = QStringLiteral("k");
    if (c.stored.isValid()) {
        ASSERT_TRUE(suite.set(key, c.stored));
    }
    EXPECT_EQ(suite.boolValue(key), c.boolValue);
    EXPECT_EQ(suite.integer(key), c.integer);
    if (std::isnan(c.doubleValue)) {
        EXPECT_TRUE(std::isnan(suite.doubleValue(key)));
    } else {
        EXPECT_EQ(suite.doubleValue(key), c.doubleValue);
    }
    EXPECT_EQ(suite.string(key), c.string);
    EXPECT_EQ(suite.stringArray(key), c.stringArray);
    EXPECT_EQ(suite.contains(key), c.stored.isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Values, DefaultsReaders, ::testing::ValuesIn(readerCases()), [](const auto& p) { return p.param.name; });

TEST(DefaultsReadersTyped, DataAndDateOnlyFromTheirOwnType)
{
    SimDefaults suite(kSuite);
    const QDateTime date = utc(2026, 5, 6, 7, 8, 9, 10);
    suite.setData(QStringLiteral("data"), QByteArray("\0x", 2));
    suite.setDate(QStringLiteral("date"), date);
    suite.setString(QStringLiteral("text"), QStringLiteral("2026-05-06T07:08:09Z"));
    EXPECT_EQ(suite.data(QStringLiteral("data")), QByteArray("\0x", 2));
    EXPECT_EQ(suite.date(QStringLiteral("date")), date);
    EXPECT_EQ(suite.data(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(suite.date(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(suite.date(QStringLiteral("data")), std::nullopt);
    EXPECT_EQ(suite.data(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(suite.date(QStringLiteral("missing")), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// The file store.

class JsonFileDefaultsTest : public ::testing::Test {
protected:
    QString folder() const { return m_tmp.path() + QStringLiteral("/Kestrum"); }
    QString suitePath() const { return JsonFileDefaultsStore(folder()).pathFor(kSuite); }
    QTemporaryDir m_tmp;
};

TEST_F(JsonFileDefaultsTest, EveryChangeIsOnDiskAtOnce)
{
    JsonFileDefaultsStore store(folder());
    auto suite = store.suite(kSuite);
    suite->setBool(QStringLiteral("a"), true);
    EXPECT_TRUE(JsonFileDefaultsStore(folder()).suite(kSuite)->contains(QStringLiteral("a")));
    suite->setInteger(QStringLiteral("b"), 2);
    EXPECT_EQ(JsonFileDefaultsStore(folder()).suite(kSuite)->integer(QStringLiteral("b")), 2);
    suite->remove(QStringLiteral("a"));
    EXPECT_FALSE(JsonFileDefaultsStore(folder()).suite(kSuite)->contains(QStringLiteral("a")));
    // Nothing but the suite file is left in the folder (no temporary files).
    EXPECT_EQ(entries(folder()), QStringList{QFileInfo(suitePath()).fileName()});
}

TEST_F(JsonFileDefaultsTest, FolderAndFileAreOwnerOnly)
{
    JsonFileDefaultsStore store(folder());
    auto suite = store.suite(kSuite);
    ASSERT_TRUE(suite);
    EXPECT_EQ(modeOf(folder()), 0700u);
    suite->setString(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(modeOf(suitePath()), 0600u);
}

TEST_F(JsonFileDefaultsTest, LooseModesAreTightened)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        JsonFileDefaultsStore store(folder());
        store.suite(kSuite)->setString(QStringLiteral("k"), QStringLiteral("v"));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(suitePath()).constData(), 0644), 0);
    JsonFileDefaultsStore store(folder());
    auto suite = store.suite(kSuite);
    EXPECT_EQ(modeOf(folder()), 0700u);
    suite->setString(QStringLiteral("k"), QStringLiteral("w"));
    EXPECT_EQ(modeOf(suitePath()), 0600u);
}

TEST_F(JsonFileDefaultsTest, DefaultFolderIsUnderXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_tmp.path()));
    JsonFileDefaultsStore store;
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(store.directory(), m_tmp.path() + QStringLiteral("/Kestrum"));
    EXPECT_EQ(store.pathFor(QString()), m_tmp.path() + QStringLiteral("/Kestrum/org.kestrum.Kestrum.json"));
}

// Suite names become file names that stay inside the folder, one file per name.
struct FileNameCase {
    std::string name;
    QString suite;
    QString file;
};

class JsonFileDefaultsNames : public JsonFileDefaultsTest, public ::testing::WithParamInterface<FileNameCase> { };

TEST_P(JsonFileDefaultsNames, FileInsideFolder)
{
    const auto& c = GetParam();
    JsonFileDefaultsStore store(folder());
    EXPECT_EQ(store.pathFor(c.suite), folder() + u'/' + c.file);
    store.suite(c.suite)->setBool(QStringLiteral("k"), true);
    EXPECT_EQ(entries(folder()), QStringList{c.file});
    EXPECT_EQ(entries(m_tmp.path()), QStringList{QStringLiteral("Kestrum")});
}

INSTANTIATE_TEST_SUITE_P(Names, JsonFileDefaultsNames,
    ::testing::Values(FileNameCase{"Standard", QString(), QStringLiteral("org.kestrum.Kestrum.json")},
        FileNameCase{
            "Plain", QStringLiteral("Kestrum.ModelTests.0A1B-c_d"), QStringLiteral("Kestrum.ModelTests.0A1B-c_d.json")},
        FileNameCase{"Slash", QStringLiteral("a/b"), QStringLiteral("a%002fb.json")},
        FileNameCase{"ParentFolder", QStringLiteral("../x"), QStringLiteral("%002e..%002fx.json")},
        FileNameCase{"Hidden", QStringLiteral(".x"), QStringLiteral("%002e.x.json")},
        FileNameCase{"Percent", QStringLiteral("%002fx"), QStringLiteral("%0025002fx.json")},
        FileNameCase{"Umlaut", QStringLiteral("Zürich"), QStringLiteral("Z%00fcrich.json")},
        FileNameCase{"Space", QStringLiteral("a b"), QStringLiteral("a%0020b.json")}),
    [](const auto& p) { return p.param.name; });

TEST_F(JsonFileDefaultsTest, DistinctNamesDistinctFiles)
{
    JsonFileDefaultsStore store(folder());
    const QStringList names{QStringLiteral("a/b"), QStringLiteral("a%002fb"), QStringLiteral(".a"),
        QStringLiteral("%002e.a"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("a.json")};
    for (const auto& n : names)
        store.suite(n)->setString(QStringLiteral("name"), n);
    EXPECT_EQ(entries(folder()).size(), names.size());
    JsonFileDefaultsStore fresh(folder());
    for (const auto& n : names)
        EXPECT_EQ(fresh.suite(n)->string(QStringLiteral("name")), n);
}

TEST_F(JsonFileDefaultsTest, RemovePersistentDomainRemovesFileAndValues)
{
    JsonFileDefaultsStore store(folder());
    auto suite = store.suite(kSuite);
    suite->setString(QStringLiteral("k"), QStringLiteral("v"));
    store.standard()->setBool(QStringLiteral("other"), true);
    ASSERT_TRUE(QFileInfo::exists(suitePath()));

    store.removePersistentDomain(kSuite);
    EXPECT_FALSE(QFileInfo::exists(suitePath()));
    EXPECT_TRUE(suite->keys().isEmpty());
    EXPECT_TRUE(JsonFileDefaultsStore(folder()).suite(kSuite)->keys().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(store.pathFor(QString())));
}

TEST_F(JsonFileDefaultsTest, RemovePersistentDomainOfUnopenedSuite)
{
    {
        JsonFileDefaultsStore writer(folder());
        writer.suite(kSuite)->setString(QStringLiteral("k"), QStringLiteral("v"));
    }
    JsonFileDefaultsStore store(folder());
    store.removePersistentDomain(kSuite);
    EXPECT_FALSE(QFileInfo::exists(suitePath()));
    EXPECT_TRUE(store.suite(kSuite)->keys().isEmpty());
}

// A write cut off half-way (the process dies before the rename) leaves the previous file whole.
TEST_F(JsonFileDefaultsTest, InterruptedWriteLeavesPreviousFile)
{
    {
        JsonFileDefaultsStore store(folder());
        store.suite(kSuite)->setString(QStringLiteral("k"), QStringLiteral("old"));
    }
    const QByteArray before = readFile(suitePath());
    ASSERT_FALSE(before.isEmpty());

    constexpr int kInterrupted = 42;
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        qint64 seen = 0;
        JsonFileDefaultsStore store(folder(), [&seen](qint64 written) {
            seen = written;
            ::_exit(written > 0 ? kInterrupted : 1);
        });
        auto suite = store.suite(kSuite);
        // Several chunks long, so the probe stops the write in the middle.
        suite->setString(QStringLiteral("k"), QString(200000, u'n'));
        ::_exit(seen == 0 ? 2 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kInterrupted) << "the write was not interrupted by the probe";

    EXPECT_EQ(readFile(suitePath()), before);
    JsonFileDefaultsStore fresh(folder());
    auto suite = fresh.suite(kSuite);
    EXPECT_EQ(suite->string(QStringLiteral("k")), QStringLiteral("old"));
    EXPECT_TRUE(std::static_pointer_cast<JsonFileDefaults>(suite)->movedAsidePath().isEmpty());
}

TEST_F(JsonFileDefaultsTest, WriteProbeSeesWholeDocument)
{
    std::vector<qint64> seen;
    JsonFileDefaultsStore store(folder(), [&seen](qint64 written) { seen.push_back(written); });
    store.suite(kSuite)->setString(QStringLiteral("k"), QString(40000, u'n'));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), QFileInfo(suitePath()).size());
}

// Files that cannot be read as a suite are moved aside untouched and the suite starts empty.
struct BadFileCase {
    std::string name;
    QByteArray bytes;
};

QByteArray validDocument()
{
    bool ok = false;
    QMap<QString, QVariant> values{{QStringLiteral("flag"), QVariant(true)},
        {QStringLiteral("list"), QVariant(QVariantList{QVariant(QStringLiteral("a")), QVariant(qint64(1))})}};
    return JsonFileDefaults::encode(values, &ok);
}

QByteArray document(const char* values, const char* format = "kestrum-defaults", int version = 1)
{
    return QStringLiteral(R"({"format": "%1", "version": %2, "values": %3})")
        .arg(QString::fromUtf8(format))
        .arg(version)
        .arg(QString::fromUtf8(values))
        .toUtf8();
}

std::vector<BadFileCase> badFileCases()
{
    const QByteArray valid = validDocument();
    return {
        {"NotJson", QByteArray("this is not JSON\n\x01\x02", 19)},
        {"Empty", QByteArray()},
        {"Truncated", valid.left(valid.size() / 2)},
        {"TopLevelArray", QByteArray("[1, 2, 3]")},
        {"WrongFormatTag", document("{}", "something-else")},
        {"WrongVersion", document("{}", "kestrum-defaults", 2)},
        {"ValuesNotObject", document("[]")},
        {"UntaggedValue", document(R"({"a": true})")},
        {"UnknownType", document(R"({"a": {"type": "colour", "value": "red"}})")},
        {"BoolAsString", document(R"({"a": {"type": "bool", "value": "true"}})")},
        {"IntAsNumber", document(R"({"a": {"type": "int", "value": 5}})")},
        {"IntNotANumber", document(R"({"a": {"type": "int", "value": "5x"}})")},
        {"DoubleAsWord", document(R"({"a": {"type": "double", "value": "many"}})")},
        {"StringAsNumber", document(R"({"a": {"type": "string", "value": 1}})")},
        {"DataNotBase64", document(R"({"a": {"type": "data", "value": "@@@"}})")},
        {"DateAsString", document(R"({"a": {"type": "date", "value": "2026-01-01"}})")},
        {"DateOutOfRange", document(R"({"a": {"type": "date", "value": 1e300}})")},
        {"ArrayWithBadElement", document(R"({"a": {"type": "array", "value": [{"type": "bool", "value": 1}]}})")},
        {"DictionaryWithBadValue",
            document(R"({"a": {"type": "dictionary", "value": {"b": {"type": "int", "value": true}}}})")},
    };
}

class JsonFileDefaultsBadFile : public JsonFileDefaultsTest, public ::testing::WithParamInterface<BadFileCase> { };

TEST_P(JsonFileDefaultsBadFile, MovedAsideAndNeverTouched)
{
    const auto& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(writeFile(suitePath(), c.bytes));

    JsonFileDefaultsStore store(folder());
    auto suite = std::static_pointer_cast<JsonFileDefaults>(store.suite(kSuite));
    ASSERT_TRUE(suite);
    EXPECT_TRUE(suite->keys().isEmpty());
    EXPECT_TRUE(suite->writable());
    const QString aside = suite->movedAsidePath();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_EQ(QFileInfo(aside).absolutePath(), QFileInfo(suitePath()).absolutePath());
    EXPECT_EQ(readFile(aside), c.bytes);
    EXPECT_FALSE(QFileInfo::exists(suitePath()));

    suite->setString(QStringLiteral("k"), QStringLiteral("new"));
    EXPECT_EQ(readFile(aside), c.bytes);
    EXPECT_EQ(entries(folder()), (QStringList{QFileInfo(suitePath()).fileName(), QFileInfo(aside).fileName()}));

    auto reread = std::static_pointer_cast<JsonFileDefaults>(JsonFileDefaultsStore(folder()).suite(kSuite));
    EXPECT_EQ(reread->keys(), QStringList{QStringLiteral("k")});
    EXPECT_TRUE(reread->movedAsidePath().isEmpty());
    EXPECT_EQ(readFile(aside), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, JsonFileDefaultsBadFile, ::testing::ValuesIn(badFileCases()), [](const auto& p) { return p.param.name; });

// A second bad file in the same second gets its own aside name; the first aside stays as it was.
TEST_F(JsonFileDefaultsTest, SecondBadFileGetsItsOwnAsideName)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(writeFile(suitePath(), "first"));
    const QString first
        = std::static_pointer_cast<JsonFileDefaults>(JsonFileDefaultsStore(folder()).suite(kSuite))->movedAsidePath();
    ASSERT_TRUE(writeFile(suitePath(), "second"));
    const QString second
        = std::static_pointer_cast<JsonFileDefaults>(JsonFileDefaultsStore(folder()).suite(kSuite))->movedAsidePath();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(readFile(first), QByteArray("first"));
    EXPECT_EQ(readFile(second), QByteArray("second"));
}

// Without a folder of its own the program keeps running on in-memory values and writes nothing.
TEST_F(JsonFileDefaultsTest, FolderThatCannotBeCreatedGivesReadOnlySuites)
{
    const QString blocker = m_tmp.path() + QStringLiteral("/plain-file");
    ASSERT_TRUE(writeFile(blocker, "not a folder"));
    JsonFileDefaultsStore store(blocker + QStringLiteral("/Kestrum"));
    auto standard = store.standard();
    auto suite = std::static_pointer_cast<JsonFileDefaults>(store.suite(kSuite));
    ASSERT_TRUE(standard);
    ASSERT_TRUE(suite);
    EXPECT_FALSE(suite->writable());
    EXPECT_TRUE(suite->set(QStringLiteral("k"), QVariant(QStringLiteral("v"))));
    EXPECT_EQ(suite->string(QStringLiteral("k")), QStringLiteral("v"));
    suite->remove(QStringLiteral("k"));
    EXPECT_FALSE(suite->contains(QStringLiteral("k")));
    standard->setBool(QStringLiteral("b"), true);
    EXPECT_TRUE(store.standard()->boolValue(QStringLiteral("b")));
    store.removePersistentDomain(kSuite);
    EXPECT_EQ(readFile(blocker), QByteArray("not a folder"));
    EXPECT_EQ(entries(m_tmp.path()), QStringList{QStringLiteral("plain-file")});
}

// A read-only suite over a file it cannot use: the file is never moved, rewritten or removed,
// whatever is set or removed.
TEST_F(JsonFileDefaultsTest, ReadOnlySuiteNeverTouchesAnUnreadableFile)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QByteArray bytes("{\"format\": broken");
    ASSERT_TRUE(writeFile(suitePath(), bytes));
    JsonFileDefaults suite(kSuite, suitePath(), JsonFileDefaults::Access::ReadOnly);
    EXPECT_FALSE(suite.writable());
    EXPECT_TRUE(suite.keys().isEmpty());
    EXPECT_TRUE(suite.movedAsidePath().isEmpty());
    suite.setInteger(QStringLiteral("a"), 1);
    suite.setInteger(QStringLiteral("b"), 2);
    suite.remove(QStringLiteral("a"));
    EXPECT_TRUE(suite.set(QStringLiteral("b"), QVariant()));
    suite.remove(QStringLiteral("never-there"));
    EXPECT_TRUE(suite.keys().isEmpty());
    suite.setInteger(QStringLiteral("c"), 3);
    EXPECT_EQ(suite.integer(QStringLiteral("c")), 3);
    suite.forget();
    EXPECT_TRUE(suite.keys().isEmpty());
    EXPECT_EQ(readFile(suitePath()), bytes);
    EXPECT_EQ(entries(folder()), QStringList{QFileInfo(suitePath()).fileName()});
}

TEST_F(JsonFileDefaultsTest, ReadOnlySuiteReadsAValidFile)
{
    {
        JsonFileDefaultsStore store(folder());
        store.suite(kSuite)->setStringArray(QStringLiteral("list"), {QStringLiteral("x")});
    }
    const QByteArray before = readFile(suitePath());
    JsonFileDefaults suite(kSuite, suitePath(), JsonFileDefaults::Access::ReadOnly);
    EXPECT_EQ(suite.stringArray(QStringLiteral("list")), QStringList{QStringLiteral("x")});
    suite.remove(QStringLiteral("list"));
    suite.setBool(QStringLiteral("new"), true);
    EXPECT_EQ(readFile(suitePath()), before);
}

// What set() refuses at the edges is what the reader would refuse, found in Qt's JSON reader
// (1024 levels) and the reading of dates; an empty container one past the nesting limit is the
// one value refused although it would still read back.
TEST(JsonFileDefaultsLimits, RefusedValuesAreTheOnesTheReaderRefuses)
{
    for (const auto& b : boundaryCases()) {
        SCOPED_TRACE(b.name);
        bool ok = false;
        const QByteArray bytes = JsonFileDefaults::encode({{QStringLiteral("key"), b.value}}, &ok);
        ASSERT_TRUE(ok);
        if (b.name == "EmptyDictionaryOnePastTheLimit")
            continue;
        EXPECT_EQ(JsonFileDefaults::decode(bytes).has_value(), b.storable);
    }
}

TEST_F(JsonFileDefaultsTest, EncodeRefusesUnsupportedValue)
{
    bool ok = true;
    JsonFileDefaults::encode({{QStringLiteral("u"), QVariant(QUrl(QStringLiteral("file:///x")))}}, &ok);
    EXPECT_FALSE(ok);
    JsonFileDefaults::encode({{QStringLiteral("b"), QVariant(true)}}, &ok);
    EXPECT_TRUE(ok);
}

} // namespace
} // namespace kestrum
