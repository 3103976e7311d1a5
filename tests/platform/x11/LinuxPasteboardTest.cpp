// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxPasteboard.h"
#include "platform/linux/X11ClipboardWatcher.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrum {
namespace {

// Generous: a bound on waiting for the X server and the watcher, never a time being measured.
constexpr int kWaitMs = 20000;

const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

// Bounds for owners that answer: a slow answer on a loaded machine is not a hung owner.
ClipboardLimits patient()
{
    ClipboardLimits l;
    l.requestTimeoutMs = kWaitMs;
    l.transferTimeoutMs = kWaitMs;
    return l;
}

QByteArray largeText(qsizetype bytes)
{
    const QByteArray line = QStringLiteral("Zeile mit Umlauten äöü und einem Smiley 😀\n").toUtf8();
    QByteArray out;
    out.reserve(bytes + line.size());
    while (out.size() < bytes)
        out.append(line);
    return out;
}

// Whole lines, then ASCII up to exactly `bytes`.
QByteArray textOfSize(qsizetype bytes)
{
    QByteArray out = largeText(std::max<qsizetype>(0, bytes - 100));
    while (out.size() > bytes)
        out.chop(1);
    out.append(QByteArray(bytes - out.size(), 'x'));
    return out;
}

// Runs `work` on a thread of its own and waits up to `ms` for it. A hang fails the test instead of
// stopping the whole run: the thread is then left behind with what it holds.
bool finishesWithin(std::function<void()> work, int ms)
{
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    std::thread([state, work = std::move(work)] {
        work();
        const std::lock_guard lock(state->mutex);
        state->done = true;
        state->finished.notify_all();
    }).detach();
    std::unique_lock lock(state->mutex);
    return state->finished.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state->done; });
}

class LinuxPasteboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_dir.isValid());
        // One board per test: dropping a board in the middle of a read destroys its window under
        // the owner, and xclip exits on that.
        board = std::make_unique<LinuxPasteboard>(limits(), claimTime());
        ASSERT_TRUE(board->watchesOtherClients());
    }

    virtual ClipboardLimits limits() const { return patient(); }
    virtual LinuxPasteboard::ClaimTime claimTime() const { return LinuxPasteboard::ClaimTime::current; }

    void TearDown() override
    {
        for (auto& owner : m_owners) {
            owner->kill();
            owner->waitForFinished();
        }
    }

    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    QString writeFile(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("clip-%1.txt").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A copy by another client.
    void xclipCopy(const QByteArray& utf8)
    {
        const auto r = test::runProgram(QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), writeFile(utf8)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    // What another client reads; run while this thread keeps serving the selection.
    QByteArray xclipPaste(const QString& target = QStringLiteral("UTF8_STRING"))
    {
        QProcess p;
        p.start(QStringLiteral("xclip"),
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                target});
        EXPECT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }));
        return p.readAllStandardOutput();
    }

    // Starts the test owner; returns once it owns CLIPBOARD. Unseen: no event is handled
    // meanwhile, so Qt's last event time stays older than the owner's claim.
    enum class Events { handled, unseen };
    QProcess* startOwner(const QStringList& options, const QByteArray& utf8, Events events = Events::handled)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(KESTRUM_CLIPBOARD_OWNER), QStringList(options) << writeFile(utf8));
        if (events == Events::handled) {
            EXPECT_TRUE(waitFor([&] { return p->canReadLine() || p->state() == QProcess::NotRunning; }));
        } else {
            QDeadlineTimer deadline(kWaitMs);
            while (!p->canReadLine() && p->waitForReadyRead(int(deadline.remainingTime()))) { }
        }
        EXPECT_EQ(p->readLine(), QByteArray("ready\n")) << p->readAllStandardError().toStdString();
        m_owners.push_back(std::move(p));
        return m_owners.back().get();
    }

    // A copy by another client that both the board and Qt have handled; Qt's last event time is
    // then that copy's.
    void copySeenByQt(const QByteArray& utf8)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        xclipCopy(utf8);
        ASSERT_TRUE(waitFor([&] { return board->string() == QString::fromUtf8(utf8) && !changed.isEmpty(); }));
    }

    // Waits until the owner logged at least `count` requests and checks that none came from Qt's
    // connection, whose reads wait on the main thread.
    static void expectRequestsOnlyFromTheWatcher(QProcess* owner, int count)
    {
        QByteArray log;
        ASSERT_TRUE(waitFor([&] {
            log += owner->readAllStandardOutput();
            return log.count("request ") >= count;
        }));
        for (const QByteArray& line : log.split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(' ');
            ASSERT_EQ(fields.size(), 3) << line.toStdString();
            EXPECT_EQ(fields[2], QByteArray("TARGETS"));
            EXPECT_FALSE(isQtWindow(fields[1].toUInt(nullptr, 16))) << line.toStdString();
        }
    }

    // An ordinary copy after the case: once it is read, every change before it has been handled,
    // so the count then shows whether an earlier one was counted twice.
    void expectCountAfterNextCopy(qint64 expected)
    {
        const QByteArray text = QStringLiteral("Schranke %1").arg(++m_barriers).toUtf8();
        xclipCopy(text);
        ASSERT_TRUE(waitFor([&] { return board->string() == QString::fromUtf8(text); }));
        EXPECT_EQ(board->changeCount(), expected);
    }

    // Whether a window belongs to this process's Qt connection.
    static bool isQtWindow(uint32_t window)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        const xcb_setup_t* setup = xcb_get_setup(x11->connection());
        return (window & ~setup->resource_id_mask) == setup->resource_id_base;
    }

    std::unique_ptr<LinuxPasteboard> board;

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    int m_barriers = 0;
    std::vector<std::unique_ptr<QProcess>> m_owners;
};

// Copies by another client: counted once each, text read back as it was copied.
struct ExternalCopy {
    const char* name;
    QByteArray text;
};

void PrintTo(const ExternalCopy& c, std::ostream* os)
{
    *os << c.name;
}

class ExternalCopyTest : public LinuxPasteboardTest, public ::testing::WithParamInterface<ExternalCopy> { };

TEST_P(ExternalCopyTest, IsCountedOnceAndReadsBack)
{
    const QByteArray text = GetParam().text;
    const qint64 before = board->changeCount();
    xclipCopy(text);
    ASSERT_TRUE(waitFor([&] { return board->changeCount() != before; }));
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_EQ(board->types(), QStringList{PasteboardType::string});
    ASSERT_TRUE(board->string().has_value());
    EXPECT_EQ(board->string()->toUtf8().size(), text.size());
    EXPECT_TRUE(board->string()->toUtf8() == text);
    EXPECT_EQ(board->data(PasteboardType::string), text);
    expectCountAfterNextCopy(before + 2);
}

INSTANTIATE_TEST_SUITE_P(Copies, ExternalCopyTest,
    ::testing::Values(ExternalCopy{"Ascii", QByteArray("Hallo Welt")},
        ExternalCopy{"UmlautsAndEmoji", QStringLiteral("Grüße aus Köln – ß 😀🎉").toUtf8()},
        ExternalCopy{"BlanksAndLineBreaksKept", QByteArray("  zwei\nZeilen  \n")},
        ExternalCopy{"LargeTextUpToTheBound", textOfSize(kMaxTextBytes)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LinuxPasteboardTest, TheSameTextCopiedAgainIsANewChange)
{
    const qint64 before = board->changeCount();
    xclipCopy("noch einmal");
    ASSERT_TRUE(waitFor([&] { return board->changeCount() == before + 1; }));
    xclipCopy("noch einmal");
    ASSERT_TRUE(waitFor([&] { return board->changeCount() == before + 2; }));
    EXPECT_EQ(board->string(), QStringLiteral("noch einmal"));
    expectCountAfterNextCopy(before + 3);
}

// Contents of the test owner: the hint marker, incremental transfers and their failures.
struct OwnedCopy {
    const char* name;
    QStringList options;
    QByteArray text;
    QStringList types;
    bool textRead;
    bool tooLong = false;
    ClipboardLimits limits = patient();
};

void PrintTo(const OwnedCopy& c, std::ostream* os)
{
    *os << c.name;
}

class OwnedCopyTest : public LinuxPasteboardTest, public ::testing::WithParamInterface<OwnedCopy> {
protected:
    ClipboardLimits limits() const override { return GetParam().limits; }
};

ClipboardLimits patientUpTo(qsizetype maxBytes)
{
    ClipboardLimits l = patient();
    l.maxBytes = maxBytes;
    return l;
}

TEST_P(OwnedCopyTest, ReportsTypesAndText)
{
    const OwnedCopy& c = GetParam();
    const qint64 before = board->changeCount();
    startOwner(c.options, c.text);
    ASSERT_TRUE(waitFor([&] { return board->changeCount() != before; }));
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_EQ(board->types(), c.types);
    if (c.textRead) {
        ASSERT_TRUE(board->string().has_value());
        EXPECT_EQ(board->string()->toUtf8().size(), c.text.size());
        EXPECT_TRUE(board->string()->toUtf8() == c.text);
    } else {
        EXPECT_FALSE(board->string().has_value());
    }
    EXPECT_EQ(board->stringTooLong(), c.tooLong);
    expectCountAfterNextCopy(before + 2);
}

INSTANTIATE_TEST_SUITE_P(Owners, OwnedCopyTest,
    ::testing::Values(OwnedCopy{"SecretHintIsConcealed", {QStringLiteral("--hint"), QStringLiteral("secret")},
                          "hunter2", {PasteboardType::string, PasteboardType::concealed}, true},
        OwnedCopy{"OtherHintStaysAsItIs", {QStringLiteral("--hint"), QStringLiteral("accepted")}, "kein Geheimnis",
            {PasteboardType::string, kHint}, true},
        // Texts up to the bound are read whole, longer ones are listed as too long and not read,
        // also when the owner announces less than it sends.
        OwnedCopy{"InOneUpToTheBound", {}, textOfSize(kMaxTextBytes), {PasteboardType::string}, true},
        OwnedCopy{"InOneOneOverTheBound", {}, textOfSize(kMaxTextBytes + 1), {PasteboardType::string}, false, true},
        OwnedCopy{"IncrementalUpToTheBound", {QStringLiteral("--incr"), QStringLiteral("4096")},
            textOfSize(kMaxTextBytes), {PasteboardType::string}, true},
        OwnedCopy{"IncrementalOneOverTheBound", {QStringLiteral("--incr"), QStringLiteral("4096")},
            textOfSize(kMaxTextBytes + 1), {PasteboardType::string}, false, true},
        OwnedCopy{"IncrementalAnnouncingLessOneOverTheBound",
            {QStringLiteral("--incr"), QStringLiteral("4096"), QStringLiteral("--announce"), QStringLiteral("0")},
            textOfSize(kMaxTextBytes + 1), {PasteboardType::string}, false, true},
        // Read whole under a larger bound, and still longer than anyone takes.
        OwnedCopy{"IncrementalUpToALargerBound", {QStringLiteral("--incr"), QStringLiteral("65536")},
            largeText(3 * 1024 * 1024), {PasteboardType::string}, true, true, patientUpTo(4 * 1024 * 1024)},
        OwnedCopy{"IncrementalOverASmallerBound", {QStringLiteral("--incr"), QStringLiteral("65536")},
            largeText(2 * 1024 * 1024), {PasteboardType::string}, false, true, patientUpTo(1024 * 1024)},
        OwnedCopy{"StalledIncremental",
            {QStringLiteral("--incr"), QStringLiteral("4096"), QStringLiteral("--stall-incr")}, largeText(64 * 1024),
            {}, false, false, ClipboardLimits{}}),
    [](const auto& p) { return std::string(p.param.name); });

// Owners offering many types. Toolkits offer a few dozen; an offer over the bound is taken as one
// without text and is not read further, and neither a huge offer nor its owner quitting keeps the
// next copy from being read.
struct ManyTargets {
    const char* name;
    qsizetype extra; // targets besides the owner's usual TARGETS, TIMESTAMP and two text targets
    bool twice; // every target listed twice
    bool textRead;
};

void PrintTo(const ManyTargets& c, std::ostream* os)
{
    *os << c.name;
}

constexpr qsizetype kUsualTargets = 4;

class ManyTargetsTest : public LinuxPasteboardTest, public ::testing::WithParamInterface<ManyTargets> { };

TEST_P(ManyTargetsTest, IsReportedAndSoIsTheOwnerQuitting)
{
    const ManyTargets& c = GetParam();
    QStringList options = {QStringLiteral("--targets"), QString::number(c.extra)};
    if (c.twice)
        options << QStringLiteral("--twice");
    QStringList types;
    if (c.textRead) {
        types << PasteboardType::string;
        for (qsizetype i = 0; i < c.extra; ++i)
            types << QStringLiteral("CLIPBOARD_OWNER_TARGET_%1").arg(i);
    }

    const qint64 before = board->changeCount();
    QProcess* owner = startOwner(options, "viele Typen");
    ASSERT_TRUE(waitFor([&] { return board->changeCount() != before; }));
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_EQ(board->types(), types);
    EXPECT_EQ(board->string(), c.textRead ? std::optional(QStringLiteral("viele Typen")) : std::nullopt);

    owner->terminate();
    ASSERT_TRUE(waitFor([&] { return board->changeCount() == before + 2; }));
    EXPECT_TRUE(board->types().isEmpty());
    EXPECT_FALSE(board->string().has_value());
    expectCountAfterNextCopy(before + 3);
}

INSTANTIATE_TEST_SUITE_P(Owners, ManyTargetsTest,
    ::testing::Values(ManyTargets{"AFew", 3, false, true}, ManyTargets{"AFewListedTwice", 3, true, true},
        ManyTargets{"UpToTheBound", ClipboardLimits{}.maxTargets - kUsualTargets, false, true},
        ManyTargets{"OneOverTheBound", ClipboardLimits{}.maxTargets - kUsualTargets + 1, false, false},
        ManyTargets{"AMillion", 1000000, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A huge copy is read only as far as the bound, however it is sent, so it does not grow the process.
struct HugeCopy {
    const char* name;
    QStringList options;
};

void PrintTo(const HugeCopy& c, std::ostream* os)
{
    *os << c.name;
}

class HugeCopyTest : public LinuxPasteboardTest, public ::testing::WithParamInterface<HugeCopy> { };

TEST_P(HugeCopyTest, IsReadNoFurtherThanTheBound)
{
    const QByteArray text = largeText(20 * 1024 * 1024);
    startOwner(GetParam().options, text);

    std::mutex mutex;
    std::shared_ptr<const ClipboardSnapshot> read;
    std::unique_ptr<X11ClipboardWatcher> watcher
        = X11ClipboardWatcher::create(0, 0, patient(), [&](std::shared_ptr<const ClipboardSnapshot> snapshot, bool) {
              const std::lock_guard lock(mutex);
              read = std::move(snapshot);
          });
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(waitFor([&] {
        const std::lock_guard lock(mutex);
        return read != nullptr;
    }));
    const std::lock_guard lock(mutex);
    EXPECT_EQ(read->types, QStringList{PasteboardType::string});
    EXPECT_TRUE(read->textTooLong);
    EXPECT_FALSE(read->items.contains(PasteboardType::string));
    // The bound, one unit that shows a longer value, and the list of targets.
    EXPECT_LE(watcher->bytesRead(), kMaxTextBytes + 4 + 64);
}

INSTANTIATE_TEST_SUITE_P(Owners, HugeCopyTest,
    ::testing::Values(HugeCopy{"InChunksAsLargeAsTheServerTakes", {}},
        HugeCopy{"Incremental", {QStringLiteral("--incr"), QStringLiteral("65536")}},
        HugeCopy{"IncrementalAnnouncingNothing",
            {QStringLiteral("--incr"), QStringLiteral("65536"), QStringLiteral("--announce"), QStringLiteral("0")}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LinuxPasteboardTest, OwnTextOverTheBoundIsTooLong)
{
    board->clearContents();
    ASSERT_TRUE(board->setString(QString::fromUtf8(textOfSize(kMaxTextBytes))));
    EXPECT_FALSE(board->stringTooLong());
    board->clearContents();
    ASSERT_TRUE(board->setString(QString::fromUtf8(textOfSize(kMaxTextBytes + 1))));
    EXPECT_TRUE(board->stringTooLong());
    EXPECT_EQ(board->string()->toUtf8().size(), kMaxTextBytes + 1);
}

// The watcher's destructor joins its thread: a read that does not stop would hang the program's exit.
TEST_F(LinuxPasteboardTest, WatcherDroppedWhileReadingAHugeOfferStopsAtOnce)
{
    const qint64 before = board->changeCount();
    QProcess* owner = startOwner({QStringLiteral("--targets"), QStringLiteral("1000000")}, "egal");
    ASSERT_TRUE(waitFor([&] { return board->changeCount() != before; }));

    std::shared_ptr<X11ClipboardWatcher> watcher
        = X11ClipboardWatcher::create(0, 0, {}, [](std::shared_ptr<const ClipboardSnapshot>, bool) {});
    ASSERT_TRUE(watcher);
    // Its first read has begun once the owner saw a second TARGETS request (the board's was the first).
    QByteArray log;
    ASSERT_TRUE(waitFor([&] {
        log += owner->readAllStandardOutput();
        return log.count(" TARGETS\n") >= 2;
    }));
    // A generous bound that only a hang exceeds.
    EXPECT_TRUE(finishesWithin([w = std::move(watcher)]() mutable { w.reset(); }, 5000));
    expectCountAfterNextCopy(before + 2);
}

TEST_F(LinuxPasteboardTest, SecretHintValueIsReadable)
{
    startOwner({QStringLiteral("--hint"), QStringLiteral("secret")}, "hunter2");
    ASSERT_TRUE(waitFor([&] { return board->types().contains(PasteboardType::concealed); }));
    EXPECT_EQ(board->data(PasteboardType::concealed), QByteArray("secret"));
    EXPECT_FALSE(board->data(kHint).has_value());
}

TEST_F(LinuxPasteboardTest, OwnerQuittingEmptiesTheBoard)
{
    const qint64 before = board->changeCount();
    QProcess* owner = startOwner({}, "gleich weg");
    ASSERT_TRUE(waitFor([&] { return board->string() == QStringLiteral("gleich weg"); }));
    owner->terminate();
    ASSERT_TRUE(waitFor([&] { return board->changeCount() == before + 2; }));
    EXPECT_TRUE(board->types().isEmpty());
    EXPECT_FALSE(board->string().has_value());
    expectCountAfterNextCopy(before + 3);
}

TEST_F(LinuxPasteboardTest, OwnCopyIsCountedAtOnceAndItsEchoIsNot)
{
    const QString text = QStringLiteral("Eigene Kopie ✓");
    const qint64 before = board->changeCount();
    EXPECT_EQ(board->clearContents(), before + 1);
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_TRUE(board->types().isEmpty());
    EXPECT_TRUE(board->setString(text));
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_EQ(board->types(), QStringList{PasteboardType::string});
    EXPECT_EQ(board->string(), text);

    // Other clients get it from Qt.
    EXPECT_EQ(QString::fromUtf8(xclipPaste()), text);
    EXPECT_EQ(board->changeCount(), before + 1);
    expectCountAfterNextCopy(before + 2);
}

TEST_F(LinuxPasteboardTest, OwnConcealedCopyOffersTheHint)
{
    const qint64 before = board->changeCount();
    board->clearContents();
    EXPECT_TRUE(board->setString(QStringLiteral("geheim")));
    EXPECT_TRUE(board->setData({}, PasteboardType::concealed));
    EXPECT_EQ(board->types(), (QStringList{PasteboardType::string, PasteboardType::concealed}));
    EXPECT_TRUE(xclipPaste(QStringLiteral("TARGETS")).contains(kHint.toUtf8()));
    EXPECT_EQ(xclipPaste(kHint), QByteArray("secret"));
    EXPECT_EQ(board->changeCount(), before + 1);
    expectCountAfterNextCopy(before + 2);
}

TEST_F(LinuxPasteboardTest, WritingOverAnotherClientsCopyStartsANewItem)
{
    const qint64 before = board->changeCount();
    xclipCopy("fremd");
    ASSERT_TRUE(waitFor([&] { return board->changeCount() == before + 1; }));
    EXPECT_TRUE(board->setString(QStringLiteral("darüber")));
    EXPECT_EQ(board->changeCount(), before + 2);
    EXPECT_EQ(board->types(), QStringList{PasteboardType::string});
    EXPECT_EQ(QString::fromUtf8(xclipPaste()), QStringLiteral("darüber"));
    expectCountAfterNextCopy(before + 3);
}

TEST_F(LinuxPasteboardTest, CopyByOtherCodeInThisProcessIsCountedOnce)
{
    const qint64 before = board->changeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral("aus dem Panel"));
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_EQ(board->string(), QStringLiteral("aus dem Panel"));
    expectCountAfterNextCopy(before + 2);
}

// Qt claims the selection with its last event's time unless told otherwise; a copy by another
// client that Qt has not handled yet is newer, and the server would refuse that claim.
TEST_F(LinuxPasteboardTest, OwnWriteWinsOverACopyQtHasNotSeenYet)
{
    copySeenByQt("schon gesehen");
    const qint64 before = board->changeCount();
    startOwner({}, "noch nicht gesehen", Events::unseen);
    EXPECT_EQ(board->clearContents(), before + 1);
    EXPECT_TRUE(board->setString(QStringLiteral("eigene")));
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_EQ(board->string(), QStringLiteral("eigene"));
    EXPECT_EQ(QString::fromUtf8(xclipPaste()), QStringLiteral("eigene"));
    expectCountAfterNextCopy(before + 2);
}

// The board gives up on an owner after the product's own bounds.
class HungOwnerTest : public LinuxPasteboardTest {
protected:
    ClipboardLimits limits() const override { return {}; }
};

TEST_F(HungOwnerTest, BlocksNothingAndALaterCopyIsReadAgain)
{
    board->clearContents();
    ASSERT_TRUE(board->setString(QStringLiteral("vorher")));
    const qint64 before = board->changeCount();
    QProcess* owner = startOwner({QStringLiteral("--hang")}, "nie geliefert");

    // The change is reported once the read gives up; until then the board keeps answering.
    bool answeredMeanwhile = true;
    ASSERT_TRUE(waitFor([&] {
        if (board->changeCount() != before)
            return true;
        answeredMeanwhile = answeredMeanwhile && board->string() == QStringLiteral("vorher");
        return false;
    }));
    EXPECT_TRUE(answeredMeanwhile);
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_TRUE(board->types().isEmpty());
    EXPECT_FALSE(board->string().has_value());

    // A board being dropped while its read waits on the hung owner stops at once.
    auto second = std::make_unique<LinuxPasteboard>();
    expectRequestsOnlyFromTheWatcher(owner, 2);
    second.reset();

    expectCountAfterNextCopy(before + 2);
    EXPECT_TRUE(waitFor([&] { return owner->state() == QProcess::NotRunning; }));
}

// Qt's own claim, with its last event's time, after a copy that Qt has not handled yet: the
// server refuses it.
class RefusedWriteTest : public HungOwnerTest {
protected:
    LinuxPasteboard::ClaimTime claimTime() const override { return LinuxPasteboard::ClaimTime::lastEvent; }
};

TEST_F(RefusedWriteTest, ChangesNothingAndTheWinnerIsNeverReadOnTheMainThread)
{
    copySeenByQt("vorher");
    const qint64 before = board->changeCount();
    QProcess* owner = startOwner({QStringLiteral("--hang")}, "nie geliefert", Events::unseen);

    EXPECT_EQ(board->clearContents(), before);
    EXPECT_FALSE(board->setString(QStringLiteral("abgewiesen")));
    EXPECT_FALSE(board->setData({}, PasteboardType::concealed));
    EXPECT_EQ(board->changeCount(), before);
    EXPECT_EQ(board->types(), QStringList{PasteboardType::string});
    EXPECT_EQ(board->string(), QStringLiteral("vorher"));

    // The winner is one change, reported once the watcher gives up on it. Qt still takes itself
    // for the owner; reading through Qt would wait on this thread and ask from Qt's window.
    ASSERT_TRUE(waitFor([&] { return board->changeCount() != before; }));
    EXPECT_EQ(board->changeCount(), before + 1);
    EXPECT_TRUE(board->types().isEmpty());
    EXPECT_FALSE(board->string().has_value());
    expectRequestsOnlyFromTheWatcher(owner, 1);
    expectCountAfterNextCopy(before + 2);
}

} // namespace
} // namespace kestrum
