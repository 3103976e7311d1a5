// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardArchive.h"

#include "platform/Clock.h"
#include "platform/Uuid.h"
#include "support/HeldFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

namespace kestrum {
namespace {

using Failure = ClipboardArchive::Failure;

const char* const kSchema
    = "CREATE TABLE IF NOT EXISTS clips (id TEXT PRIMARY KEY, text TEXT NOT NULL UNIQUE, date REAL NOT NULL)";

// A QString from a literal, embedded NULs included.
template <size_t N> QString utf8(const char (&s)[N])
{
    return QString::fromUtf8(s, N - 1);
}

Clip makeClip(const QString& text, double seconds, QUuid id = QUuid::createUuid())
{
    return Clip{id, text, dateFromReferenceSeconds(seconds)};
}

QStringList textsOf(const QList<Clip>& clips)
{
    QStringList out;
    for (const auto& c : clips)
        out.append(c.text);
    return out;
}

int modeOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A second connection of its own, for looking at or tampering with the file behind an archive.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

    // The first column of every row, as raw bytes.
    std::vector<QByteArray> column(const char* sql)
    {
        std::vector<QByteArray> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            out.emplace_back(data, sqlite3_column_bytes(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

std::vector<QByteArray> queryColumn(sqlite3* db, const char* sql)
{
    std::vector<QByteArray> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
}

class ClipboardArchiveTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("clipboard.sqlite")) const { return m_dir.filePath(name); }
    QUrl url(const QString& name = QStringLiteral("clipboard.sqlite")) const { return QUrl::fromLocalFile(path(name)); }

    QTemporaryDir m_dir;
};

// --- Files and connection -------------------------------------------------------------------

TEST_F(ClipboardArchiveTest, CreatesMissingFoldersPrivateAndSetsTheFileModeAtEveryOpening)
{
    const QString file = path(QStringLiteral("Data/Kestrum/clipboard.sqlite"));
    {
        ClipboardArchive archive(QUrl::fromLocalFile(file));
        archive.save(makeClip(QStringLiteral("Bleibt"), 100));
    }
    EXPECT_EQ(modeOf(path(QStringLiteral("Data"))), 0700);
    EXPECT_EQ(modeOf(path(QStringLiteral("Data/Kestrum"))), 0700);
    EXPECT_EQ(modeOf(file), 0600);

    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ClipboardArchive again(QUrl::fromLocalFile(file));
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(textsOf(again.load()), QStringList{QStringLiteral("Bleibt")});
}

TEST_F(ClipboardArchiveTest, AnExistingFolderKeepsItsMode)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Shared")));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("Shared"))).constData(), 0755), 0);
    ClipboardArchive archive(url(QStringLiteral("Shared/clipboard.sqlite")));
    EXPECT_EQ(modeOf(path(QStringLiteral("Shared"))), 0755);
    EXPECT_EQ(modeOf(path(QStringLiteral("Shared/clipboard.sqlite"))), 0600);
}

TEST_F(ClipboardArchiveTest, SchemaAndConnectionSettings)
{
    ClipboardArchive archive(url());
    sqlite3* db = archive.db();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(queryColumn(db, "SELECT sql FROM sqlite_master WHERE type='table'"),
        std::vector<QByteArray>{QByteArray(kSchema).replace("IF NOT EXISTS ", "")});
    // Only the two indexes the constraints bring.
    EXPECT_EQ(queryColumn(db, "SELECT count(*) FROM sqlite_master WHERE type='index'"), std::vector<QByteArray>{"2"});
    EXPECT_EQ(queryColumn(db, "PRAGMA secure_delete"), std::vector<QByteArray>{"1"});
    EXPECT_EQ(queryColumn(db, "PRAGMA synchronous"), std::vector<QByteArray>{"2"}); // FULL
    // The main thread never waits for another process's lock.
    EXPECT_EQ(queryColumn(db, "PRAGMA busy_timeout"), std::vector<QByteArray>{"0"});
    EXPECT_EQ(sqlite3_db_readonly(db, "main"), 0);

    // Clearing the history runs a one-off statement on this connection.
    archive.save(makeClip(QStringLiteral("weg"), 1));
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM clips", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(archive.load().isEmpty());
}

// A file another process holds fails a statement at once, told apart from a file that refuses
// for good, so the caller can try again later.
TEST_F(ClipboardArchiveTest, AHeldFileFailsAtOnceAsLocked)
{
    using test::HeldFile;
    using test::Hold;
    struct Case {
        Hold hold;
        bool loads; // readers may still read
    };
    const Case cases[] = {{Hold::write, true}, {Hold::exclusive, false}, {Hold::read, true}};
    for (const Case& c : cases) {
        QFile::remove(path());
        ClipboardArchive archive(url());
        archive.save(makeClip(QStringLiteral("alt"), 1));
        HeldFile holder(path(), c.hold);
        ASSERT_TRUE(holder.holding()) << test::holdName(c.hold);
        const std::pair<const char*, std::function<void()>> operations[] = {
            {"save", [&] { archive.save(makeClip(QStringLiteral("neu"), 2)); }},
            {"delete", [&] { archive.deleteText(QStringLiteral("alt")); }},
            {"open", [&] { ClipboardArchive(url()).load(); }},
        };
        for (const auto& [name, run] : operations) {
            const bool fails = std::string_view(name) != "open" || !c.loads;
            try {
                run();
                EXPECT_FALSE(fails) << test::holdName(c.hold) << ": " << name << " went through";
            } catch (const Failure& e) {
                EXPECT_TRUE(fails) << test::holdName(c.hold) << ": " << name << ": " << e.what();
                EXPECT_TRUE(e.locked()) << test::holdName(c.hold) << ": " << name << ": " << e.what();
            }
        }
        EXPECT_EQ(holder.column("SELECT text FROM clips"), QStringList{QStringLiteral("alt")})
            << test::holdName(c.hold);
        holder.release();
        archive.save(makeClip(QStringLiteral("neu"), 2));
        EXPECT_EQ(textsOf(archive.load()), (QStringList{QStringLiteral("neu"), QStringLiteral("alt")}));
    }

    // A file that refuses for another reason is no lock.
    ClipboardArchive archive(url());
    ASSERT_EQ(sqlite3_exec(archive.db(), "PRAGMA query_only=ON", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        archive.save(makeClip(QStringLiteral("nie"), 3));
        ADD_FAILURE() << "a save on a read-only connection went through";
    } catch (const Failure& e) {
        EXPECT_FALSE(e.locked()) << e.what();
    }
}

TEST_F(ClipboardArchiveTest, StoredEncodingOfIdAndDate)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}"));
    {
        ClipboardArchive archive(url());
        archive.save(Clip{id, QStringLiteral("x"), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC)});
    }
    RawDatabase raw(path());
    EXPECT_EQ(raw.column("SELECT id FROM clips"), std::vector<QByteArray>{"3F2504E0-4F89-41D3-9A0C-0305E82C3301"});
    EXPECT_EQ(raw.column("SELECT typeof(id)||','||typeof(text)||','||typeof(date) FROM clips"),
        std::vector<QByteArray>{"text,text,real"});
    EXPECT_EQ(raw.column("SELECT date=1.5 FROM clips"), std::vector<QByteArray>{"1"});
}

TEST_F(ClipboardArchiveTest, DatesComeBackEqual)
{
    const QList<QDateTime> dates = {
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2026, 12, 18), QTime(19, 25, 2, 1), Qt::UTC),
        QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0, 1), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
    };
    {
        ClipboardArchive archive(url());
        for (int i = 0; i < dates.size(); ++i)
            archive.save(Clip{QUuid::createUuid(), QString::number(i), dates[i]});
    }
    ClipboardArchive archive(url());
    for (const Clip& clip : archive.load()) {
        SCOPED_TRACE(clip.text.toStdString());
        EXPECT_EQ(clip.date, dates[clip.text.toInt()]);
        EXPECT_EQ(clip.date.timeSpec(), Qt::UTC);
    }
}

TEST_F(ClipboardArchiveTest, OpeningFailures)
{
    QFile plain(path(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("kein Ordner");
    plain.close();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));

    struct Case {
        const char* name;
        QUrl url;
        Failure::Kind kind;
    };
    const Case cases[] = {
        {"parent is a file", url(QStringLiteral("plain/clipboard.sqlite")), Failure::Kind::fileSystem},
        {"path is a folder", url(QStringLiteral("folder")), Failure::Kind::storage},
        {"not a file URL", QUrl(QStringLiteral("https://example.org/clipboard.sqlite")), Failure::Kind::fileSystem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ClipboardArchive archive(c.url);
            ADD_FAILURE() << "opened";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), c.kind);
            EXPECT_STRNE(f.what(), "");
        }
    }
    EXPECT_EQ(readBytes(path(QStringLiteral("plain"))), QByteArray("kein Ordner"));
}

TEST_F(ClipboardArchiveTest, AFileThatIsNoDatabaseFailsAndStaysUntouched)
{
    QByteArray garbage;
    for (int i = 0; i < 300; ++i)
        garbage += "Das ist keine Datenbank. ";
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(garbage);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);

    try {
        ClipboardArchive archive(url());
        ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::storage);
        EXPECT_NE(std::string(failure.what()).find("not a database"), std::string::npos) << failure.what();
    }
    EXPECT_EQ(readBytes(path()), garbage);
    EXPECT_EQ(modeOf(path()), 0644);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("clipboard.sqlite")});
}

TEST_F(ClipboardArchiveTest, InMemoryArchivesWriteNothingAndAreIsolated)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    {
        ClipboardArchive first(std::nullopt);
        ClipboardArchive second(std::nullopt);
        first.save(makeClip(QStringLiteral("nur im ersten"), 1));
        EXPECT_EQ(textsOf(first.load()), QStringList{QStringLiteral("nur im ersten")});
        EXPECT_TRUE(second.load().isEmpty());
        EXPECT_STREQ(sqlite3_db_filename(first.db(), "main"), "");
    }
    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ClipboardArchiveTest, SeveralArchivesShareOneFile)
{
    ClipboardArchive a(url());
    ClipboardArchive b(url());
    a.save(makeClip(QStringLiteral("geteilt"), 1));
    EXPECT_EQ(textsOf(b.load()), QStringList{QStringLiteral("geteilt")});
    b.deleteText(QStringLiteral("geteilt"));
    EXPECT_TRUE(a.load().isEmpty());
}

TEST(ClipboardArchiveLocation, FollowsTheUserDataFolder)
{
    QTemporaryDir data;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QUrl location = ClipboardArchive::localURL();
    if (wasSet)
        qputenv("XDG_DATA_HOME", previous);
    else
        qunsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(location.isLocalFile());
    EXPECT_EQ(location.toLocalFile(), data.path() + QStringLiteral("/Kestrum/clipboard.sqlite"));
}

// --- Saving and loading ---------------------------------------------------------------------

TEST_F(ClipboardArchiveTest, SavingAStoredTextKeepsItsRowAndIdAndTakesTheNewDate)
{
    ClipboardArchive archive(url());
    const QUuid first = QUuid::createUuid();
    archive.save(makeClip(QStringLiteral("A"), 100, first));
    archive.save(makeClip(QStringLiteral("A"), 200, QUuid::createUuid()));
    EXPECT_EQ(archive.load(), QList<Clip>{makeClip(QStringLiteral("A"), 200, first)});
}

TEST_F(ClipboardArchiveTest, AnIdOfAnotherTextIsRejectedAndChangesNothing)
{
    ClipboardArchive archive(url());
    const Clip a = makeClip(QStringLiteral("A"), 1);
    archive.save(a);
    try {
        archive.save(makeClip(QStringLiteral("B"), 2, a.id));
        ADD_FAILURE() << "saved";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), Failure::Kind::storage);
        EXPECT_NE(std::string(f.what()).find("UNIQUE constraint failed: clips.id"), std::string::npos) << f.what();
    }
    EXPECT_EQ(archive.load(), QList<Clip>{a});
    EXPECT_EQ(sqlite3_next_stmt(archive.db(), nullptr), nullptr);
}

TEST_F(ClipboardArchiveTest, LoadOrdersNewestDateFirstThenNewestInsert)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> saves;
        QStringList expected;
    };
    const Case cases[] = {
        {"dates out of insert order", {{"a", 10}, {"b", 30}, {"c", 20}}, {"b", "c", "a"}},
        {"equal dates: newest insert first", {{"a", 5}, {"b", 5}, {"c", 5}}, {"c", "b", "a"}},
        {"a new date moves a text to the front", {{"a", 1}, {"b", 2}, {"a", 3}}, {"a", "b"}},
        {"an upsert keeps the first insert's place among equal dates", {{"a", 5}, {"b", 5}, {"a", 5}}, {"b", "a"}},
        {"dates before the reference date", {{"a", -1000.25}, {"b", 0}, {"c", -0.5}}, {"b", "c", "a"}},
        {"fractions of a second count", {{"a", 7.001}, {"b", 7.002}, {"c", 7.0}}, {"b", "a", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardArchive archive(std::nullopt);
        for (const auto& [text, seconds] : c.saves)
            archive.save(makeClip(QString::fromUtf8(text), seconds));
        EXPECT_EQ(textsOf(archive.load()), c.expected);
    }
}

TEST_F(ClipboardArchiveTest, ManyClipsComeBackAfterReopeningInOrderWithIdsAndDates)
{
    // 250 clips saved in a shuffled order; every fifth shares its date with the one before.
    struct Saved {
        Clip clip;
        int order;
    };
    const QDateTime base(QDate(2026, 5, 1), QTime(12, 0, 0, 123), Qt::UTC);
    std::vector<Saved> saved;
    for (int n = 0; n < 250; ++n) {
        const int step = n - n / 5;
        saved.push_back({Clip{QUuid::createUuid(), QStringLiteral("Persistiert %1 – ä 📝").arg(n),
                             base.addMSecs(qint64(step) * 1001)},
            0});
    }
    std::mt19937 random(7);
    std::shuffle(saved.begin(), saved.end(), random);
    {
        ClipboardArchive archive(url());
        for (size_t i = 0; i < saved.size(); ++i) {
            saved[i].order = int(i);
            archive.save(saved[i].clip);
        }
    }
    std::sort(saved.begin(), saved.end(), [](const Saved& l, const Saved& r) {
        return l.clip.date != r.clip.date ? l.clip.date > r.clip.date : l.order > r.order;
    });
    QList<Clip> expected;
    for (const auto& s : saved)
        expected.append(s.clip);

    ClipboardArchive reopened(url());
    EXPECT_EQ(reopened.load(), expected);
}

TEST_F(ClipboardArchiveTest, TextsAreStoredByteForByte)
{
    const QList<QString> texts = {
        utf8("A\0B – 📝"),
        utf8("\0"),
        utf8("Grüße aus Köln: Äpfel, Öl, Straße"),
        utf8("👨‍👩‍👧‍👦 🇩🇪 e\xCC\x81"),
        utf8("  Wort  "),
        utf8("Wort"),
        utf8("Zeile 1\r\nZeile 2\n\t"),
        utf8(""),
        utf8("'); DROP TABLE clips; --"),
        utf8("\" OR \"1\"=\"1"),
        utf8("?1 ?2 :name @x $y %_"),
        QChar(0xFEFF) + utf8("beginnt mit U+FEFF"),
        QString(99999, QLatin1Char('x')),
    };
    ASSERT_EQ(texts[0].toUtf8().size(), 12);
    {
        ClipboardArchive archive(url());
        for (int i = 0; i < texts.size(); ++i)
            archive.save(makeClip(texts[i], i));
    }
    ClipboardArchive archive(url());
    QList<QString> loaded = textsOf(archive.load());
    std::reverse(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, texts);

    RawDatabase raw(path());
    const auto stored = raw.column("SELECT text FROM clips ORDER BY date");
    ASSERT_EQ(stored.size(), size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(stored[size_t(i)], texts[i].toUtf8()) << "text " << i;
}

TEST_F(ClipboardArchiveTest, RowsWrittenElsewhere)
{
    // Invalid UTF-8 is replaced; any UUID spelling of 36 characters is taken.
    {
        ClipboardArchive archive(url());
    }
    {
        RawDatabase raw(path());
        raw.exec("INSERT INTO clips VALUES('3f2504e0-4f89-41d3-9a0c-0305e82c3301', CAST(X'41FF42' AS TEXT), 2)");
        raw.exec("INSERT INTO clips VALUES('00000000-0000-0000-0000-000000000000', 'leer', 1)");
        // Read as UTF-8 text, an id loses a leading byte-order mark.
        raw.exec("INSERT INTO clips VALUES(CAST(X'EFBBBF' AS TEXT)||'0F2504E0-4F89-41D3-9A0C-0305E82C3301', 'bom', 0)");
    }
    ClipboardArchive archive(url());
    const QList<Clip> clips = archive.load();
    ASSERT_EQ(clips.size(), 3);
    EXPECT_EQ(clips[0].text, QStringLiteral("A\uFFFDB"));
    EXPECT_EQ(uuidString(clips[0].id), QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
    EXPECT_EQ(clips[1].id, QUuid());
    EXPECT_EQ(uuidString(clips[2].id), QStringLiteral("0F2504E0-4F89-41D3-9A0C-0305E82C3301"));
}

// Rows whose text is not stored as valid UTF-8 text (a BLOB, invalid bytes) load decoded; saving
// or deleting the decoded text must reach that very row.
TEST_F(ClipboardArchiveTest, RowsStoredAsOtherBytesCanBeSavedAndDeleted)
{
    struct Case {
        const char* stored; // SQL for the text column
        QString decoded;
    };
    const Case cases[] = {
        {"CAST(X'41FF42' AS TEXT)", utf8("A\xEF\xBF\xBD" "B")},
        {"X'426C6F62'", utf8("Blob")},
        {"X'FE'", utf8("\xEF\xBF\xBD")},
    };
    const QUuid id = uuidFromString(QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301")).value();
    for (const Case& c : cases) {
        for (const bool deleting : {true, false}) {
            SCOPED_TRACE(std::string(c.stored) + (deleting ? " deleted" : " saved"));
            QFile::remove(path());
            {
                ClipboardArchive archive(url());
                archive.save(makeClip(QStringLiteral("andere"), 1));
            }
            RawDatabase(path()).exec(
                (QByteArray("INSERT INTO clips VALUES('") + uuidString(id).toLatin1() + "', " + c.stored + ", 2)")
                    .constData());
            ClipboardArchive archive(url());
            ASSERT_EQ(archive.load().first(), makeClip(c.decoded, 2, id));
            if (deleting) {
                archive.deleteText(c.decoded);
                EXPECT_EQ(textsOf(ClipboardArchive(url()).load()), QStringList{QStringLiteral("andere")});
            } else {
                // Copied again, with the id the loaded entry has.
                archive.save(makeClip(c.decoded, 3, id));
                EXPECT_EQ(ClipboardArchive(url()).load().first(), makeClip(c.decoded, 3, id));
                EXPECT_EQ(RawDatabase(path()).column("SELECT typeof(text) FROM clips WHERE date=3"),
                    std::vector<QByteArray>{"text"});
            }
            EXPECT_EQ(RawDatabase(path()).column("SELECT count(*) FROM clips"),
                std::vector<QByteArray>{deleting ? "1" : "2"});
        }
    }
}

// A date no clock can hold comes back as the nearest one that can be held, in the place the
// query gives it; the row itself stays as it was written. SQLite keeps NaN as NULL, which the
// column refuses, so these are all a row can carry.
TEST_F(ClipboardArchiveTest, DatesBeyondAnyClockLoadClampedAmongTheGoodRows)
{
    constexpr double largest = kLargestReferenceSeconds;
    {
        ClipboardArchive archive(url());
        archive.save(makeClip(QStringLiteral("a"), 20));
        archive.save(makeClip(QStringLiteral("b"), 10));
        archive.save(makeClip(QStringLiteral("c"), -5));
        RawDatabase raw(path());
        raw.exec("INSERT INTO clips VALUES('3F2504E0-4F89-41D3-9A0C-0305E82C3301', 'far ahead', 1e16)");
        raw.exec("INSERT INTO clips VALUES('3F2504E0-4F89-41D3-9A0C-0305E82C3302', 'infinite', 9e999)");
        raw.exec("INSERT INTO clips VALUES('3F2504E0-4F89-41D3-9A0C-0305E82C3303', 'far back', -1e16)");
        raw.exec("INSERT INTO clips VALUES('3F2504E0-4F89-41D3-9A0C-0305E82C3304', 'minus infinite', -9e999)");
    }
    const std::vector<std::pair<QString, double>> expected = {
        {QStringLiteral("infinite"), largest},
        {QStringLiteral("far ahead"), largest},
        {QStringLiteral("a"), 20},
        {QStringLiteral("b"), 10},
        {QStringLiteral("c"), -5},
        {QStringLiteral("far back"), -largest},
        {QStringLiteral("minus infinite"), -largest},
    };
    ClipboardArchive archive(url());
    QList<Clip> clips;
    ASSERT_NO_THROW(clips = archive.load());
    ASSERT_EQ(clips.size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const auto& [text, seconds] = expected[size_t(i)];
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(clips[i].text, text);
        ASSERT_TRUE(clips[i].date.isValid());
        EXPECT_EQ(clips[i].date, dateFromReferenceSeconds(seconds));
    }
    RawDatabase raw(path());
    EXPECT_EQ(raw.column("SELECT count(*) FROM clips WHERE date IN (1e16, 9e999, -1e16, -9e999)"),
        std::vector<QByteArray>{"4"});

    // The archive takes new clips as before.
    archive.save(makeClip(QStringLiteral("new"), 30));
    EXPECT_EQ(textsOf(archive.load()).mid(0, 3),
        (QStringList{QStringLiteral("infinite"), QStringLiteral("far ahead"), QStringLiteral("new")}));
}

TEST_F(ClipboardArchiveTest, ABadRowMakesLoadThrowAndLeavesTheArchiveUsable)
{
    struct Case {
        const char* name;
        const char* insert;
    };
    const Case cases[] = {
        {"id is no UUID", "INSERT INTO clips VALUES('keine-uuid', 'x', 1)"},
        {"id is null", "INSERT INTO clips VALUES(NULL, 'x', 1)"},
        {"id is a number", "INSERT INTO clips VALUES(42, 'x', 1)"},
        {"id in braces", "INSERT INTO clips VALUES('{3F2504E0-4F89-41D3-9A0C-0305E82C3301}', 'x', 1)"},
        {"id with a blank after it", "INSERT INTO clips VALUES('3F2504E0-4F89-41D3-9A0C-0305E82C3301 ', 'x', 1)"},
        {"id without hyphens", "INSERT INTO clips VALUES('3F2504E04F8941D39A0C0305E82C3301XXXX', 'x', 1)"},
        {"id with two byte-order marks",
            "INSERT INTO clips VALUES(CAST(X'EFBBBFEFBBBF' AS TEXT)||'3F2504E0-4F89-41D3-9A0C-0305E82C3301', 'x', 1)"},
        {"id as a blob of the wrong size", "INSERT INTO clips VALUES(X'3F2504E04F8941D39A0C0305E82C3301', 'x', 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name) + QStringLiteral(".sqlite");
        ClipboardArchive archive(url(name));
        archive.save(makeClip(QStringLiteral("gut"), 10));
        {
            RawDatabase raw(path(name));
            raw.exec(c.insert);
        }
        try {
            archive.load();
            ADD_FAILURE() << "loaded";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), Failure::Kind::storage);
        }
        EXPECT_EQ(sqlite3_next_stmt(archive.db(), nullptr), nullptr);
        archive.deleteText(QStringLiteral("x"));
        EXPECT_EQ(textsOf(archive.load()), QStringList{QStringLiteral("gut")});
    }
}

// --- Deleting -------------------------------------------------------------------------------

TEST_F(ClipboardArchiveTest, DeleteRemovesExactlyThatText)
{
    ClipboardArchive archive(url());
    const QList<QString> texts = {utf8("A"), utf8("a"), utf8("A "), utf8("A\0B"), utf8("' OR 1=1 --"), utf8("Grüße 📝")};
    for (int i = 0; i < texts.size(); ++i)
        archive.save(makeClip(texts[i], i));

    struct Step {
        QString deleted;
        QStringList remaining; // newest first
    };
    const Step steps[] = {
        {utf8("fehlt"), {utf8("Grüße 📝"), utf8("' OR 1=1 --"), utf8("A\0B"), utf8("A "), utf8("a"), utf8("A")}},
        {utf8("A\0B"), {utf8("Grüße 📝"), utf8("' OR 1=1 --"), utf8("A "), utf8("a"), utf8("A")}},
        {utf8("' OR 1=1 --"), {utf8("Grüße 📝"), utf8("A "), utf8("a"), utf8("A")}},
        {utf8("A"), {utf8("Grüße 📝"), utf8("A "), utf8("a")}},
        {utf8("Grüße 📝"), {utf8("A "), utf8("a")}},
        {utf8("Grüße 📝"), {utf8("A "), utf8("a")}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.deleted.toStdString());
        archive.deleteText(s.deleted);
        EXPECT_EQ(textsOf(archive.load()), s.remaining);
    }
    ClipboardArchive reopened(url());
    EXPECT_EQ(textsOf(reopened.load()), (QStringList{utf8("A "), utf8("a")}));
}

TEST_F(ClipboardArchiveTest, DeletedTextIsOverwrittenInTheFile)
{
    const QByteArray marker = "Geheimnis-7f3a9c-nicht-im-File";
    {
        ClipboardArchive archive(url());
        archive.save(makeClip(QStringLiteral("bleibt"), 1));
        archive.save(makeClip(QString::fromUtf8(marker), 2));
    }
    ASSERT_TRUE(readBytes(path()).contains(marker));
    {
        ClipboardArchive archive(url());
        archive.deleteText(QString::fromUtf8(marker));
    }
    const QByteArray bytes = readBytes(path());
    EXPECT_FALSE(bytes.contains(marker));
    EXPECT_TRUE(bytes.contains("bleibt"));
}

// --- Statement failures ---------------------------------------------------------------------

TEST_F(ClipboardArchiveTest, StatementFailuresThrowWithTheSQLiteMessage)
{
    struct Case {
        const char* name;
        std::function<void(ClipboardArchive&)> call;
    };
    const Case cases[] = {
        {"load", [](ClipboardArchive& a) { a.load(); }},
        {"save", [](ClipboardArchive& a) { a.save(makeClip(QStringLiteral("x"), 1)); }},
        {"delete", [](ClipboardArchive& a) { a.deleteText(QStringLiteral("x")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name) + QStringLiteral(".sqlite");
        ClipboardArchive archive(url(name));
        {
            RawDatabase raw(path(name));
            raw.exec("DROP TABLE clips");
        }
        try {
            c.call(archive);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), Failure::Kind::storage);
            EXPECT_NE(std::string(f.what()).find("no such table: clips"), std::string::npos) << f.what();
        }
        EXPECT_EQ(sqlite3_next_stmt(archive.db(), nullptr), nullptr);
    }
}

} // namespace
} // namespace kestrum
