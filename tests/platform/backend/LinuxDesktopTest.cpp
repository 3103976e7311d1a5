// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktop.h"

#include "platform/DesktopEntry.h"
#include "platform/NativePath.h"
#include "platform/sim/SimDesktop.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace kestrum {
namespace {

constexpr int kDeadlineMs = 20000;

// Writes a small shell script; the programs under test start it by argument vector.
void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("#!/bin/sh\n" + body);
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Arguments as the fake programs record them: their count, then each one, all ended by NUL.
std::optional<QStringList> parseRecord(QByteArray bytes)
{
    if (!bytes.endsWith('\0'))
        return std::nullopt;
    bytes.chop(1);
    const QList<QByteArray> parts = bytes.split('\0');
    QStringList out;
    for (qsizetype i = 1; i < parts.size(); ++i)
        out << QString::fromUtf8(parts[i]);
    if (parts.first().toInt() != out.size())
        return std::nullopt;
    return out;
}

// The arguments a recorder was started with, once it has written them.
std::optional<QStringList> recorded(const QString& path)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, kDeadlineMs))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseRecord(file.readAll());
}

// A recorder line for fake tools: writes "$#" and "$@" to `out`, appearing at once when complete.
QByteArray recordTo(const QString& out)
{
    const QByteArray o = out.toUtf8();
    return "printf '%s\\0' \"$#\" \"$@\" > \"" + o + ".part\" && mv \"" + o + ".part\" \"" + o + "\"\n";
}

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The answer of a request, once it has come.
struct Answer {
    std::optional<DesktopResult> result;
    int count = 0;
    DesktopDone done()
    {
        return [this](const DesktopResult& r) {
            result = r;
            ++count;
        };
    }
    bool wait()
    {
        return QTest::qWaitFor([this] { return result.has_value(); }, kDeadlineMs);
    }
};

struct LinuxDesktopTest : ::testing::Test {
    QTemporaryDir root;
    QString apps; // a folder of trusted entries
    QString bin; // the search path of the fake tools
    QString recorder; // writes its arguments after the first to the file named by the first

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        apps = root.filePath(QStringLiteral("applications"));
        bin = root.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(apps));
        ASSERT_TRUE(QDir().mkpath(bin));
        recorder = root.filePath(QStringLiteral("record"));
        writeScript(recorder,
            "out=\"$1\"; shift\n"
            "pwd > \"$out.cwd\"\n"
            "printf '%s\\0' \"$#\" \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    }

    LinuxDesktopOptions options() const
    {
        LinuxDesktopOptions o;
        o.applicationFolders = {apps};
        return o;
    }

    // An entry whose command records its arguments in `out`.
    QString entry(const QString& name, const QString& out, const QByteArray& arguments, const QByteArray& extra = {})
    {
        const QString path = apps + QLatin1Char('/') + name;
        writeFile(path,
            "[Desktop Entry]\nType=Application\nName=Recorder\nIcon=recorder\nExec=" + quoted(recorder).toUtf8() + ' '
                + quoted(out).toUtf8() + ' ' + arguments + '\n' + extra);
        return path;
    }
};

TEST_F(LinuxDesktopTest, LaunchPassesEveryArgumentLiterallyWithoutAShell)
{
    const QString out = root.filePath(QStringLiteral("argv"));
    const QString pwned = root.filePath(QStringLiteral("pwned"));
    const QString path = entry(QStringLiteral("recorder.desktop"), out,
        "--literal \"; touch " + pwned.toUtf8() + "\" \"\\\\$(id)\" \"\\\\`id\\\\`\" %F");
    const QString blanks = root.filePath(QStringLiteral("My File; $(touch x).txt"));
    const QString second = root.filePath(QStringLiteral("second 'quoted' file"));

    LinuxDesktop desktop(options());
    Answer answer;
    desktop.launch(path, {QUrl::fromLocalFile(blanks), QUrl::fromLocalFile(second)}, answer.done());
    EXPECT_FALSE(answer.result.has_value()) << "the answer comes later, never inside the call";
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();

    const auto argv = recorded(out);
    ASSERT_TRUE(argv.has_value());
    EXPECT_EQ(*argv,
        QStringList({QStringLiteral("--literal"), QStringLiteral("; touch ") + pwned, QStringLiteral("$(id)"),
            QStringLiteral("`id`"), blanks, second}));
    EXPECT_FALSE(QFile::exists(pwned));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("x"))));
    EXPECT_EQ(answer.count, 1);
}

TEST_F(LinuxDesktopTest, LaunchStartsOneProcessPerFileForSingleFileCodes)
{
    // Each process records into a file of its own.
    const QString calls = root.filePath(QStringLiteral("calls"));
    ASSERT_TRUE(QDir().mkpath(calls));
    const QString each = root.filePath(QStringLiteral("each"));
    writeScript(each,
        "f=$(mktemp \"" + calls.toUtf8()
            + "/call.XXXXXX\") || exit 1\n"
              "printf '%s\\0' \"$#\" \"$@\" > \"$f\" && mv \"$f\" \"$f.done\"\n");
    const QString path = apps + QStringLiteral("/single.desktop");
    writeFile(path, "[Desktop Entry]\nType=Application\nName=Each\nExec=" + quoted(each).toUtf8() + " --open %f\n");
    const QString one = root.filePath(QStringLiteral("one two"));
    const QString other = root.filePath(QStringLiteral("three"));

    LinuxDesktop desktop(options());
    Answer answer;
    desktop.launch(path, {QUrl::fromLocalFile(one), QUrl::fromLocalFile(other)}, answer.done());
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
    const QDir dir(calls);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dir.entryList({QStringLiteral("*.done")}, QDir::Files).size() >= 2; }, kDeadlineMs));
    QList<QStringList> runs;
    for (const QString& name : dir.entryList({QStringLiteral("*.done")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto argv = parseRecord(file.readAll());
        ASSERT_TRUE(argv.has_value());
        runs << *argv;
    }
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(runs, QList<QStringList>({{QStringLiteral("--open"), one}, {QStringLiteral("--open"), other}}));
}

TEST_F(LinuxDesktopTest, LaunchRunsInTheEntrysFolderAndInATerminalWhenAsked)
{
    const QString work = root.filePath(QStringLiteral("work dir"));
    ASSERT_TRUE(QDir().mkpath(work));
    const QString out = root.filePath(QStringLiteral("cwd-run"));
    const QString path = entry(QStringLiteral("folder.desktop"), out, "x", "Path=" + work.toUtf8() + '\n');
    LinuxDesktop desktop(options());
    Answer answer;
    desktop.launch(path, {}, answer.done());
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
    ASSERT_TRUE(recorded(out).has_value());
    QFile cwd(out + QStringLiteral(".cwd"));
    ASSERT_TRUE(cwd.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(cwd.readAll()).trimmed(), work);

    // The terminal gets "-e", then the program and its arguments, each on its own.
    const QString terminalOut = root.filePath(QStringLiteral("terminal"));
    writeScript(bin + QStringLiteral("/x-terminal-emulator"), recordTo(terminalOut));
    const QString inTerminal
        = entry(QStringLiteral("terminal.desktop"), out, "\"two words\"", QByteArrayLiteral("Terminal=true\n"));
    LinuxDesktopOptions withTerminal = options();
    withTerminal.searchPath = {bin};
    LinuxDesktop terminalDesktop(withTerminal);
    Answer started;
    terminalDesktop.launch(inTerminal, {}, started.done());
    ASSERT_TRUE(started.wait());
    EXPECT_TRUE(started.result->ok()) << started.result->failure.value_or(QString()).toStdString();
    EXPECT_EQ(recorded(terminalOut), QStringList({QStringLiteral("-e"), recorder, out, QStringLiteral("two words")}));
}

TEST_F(LinuxDesktopTest, LaunchRefusesWhatItCannotOrMustNotStart)
{
    const QString out = root.filePath(QStringLiteral("never"));
    const QString downloads = root.filePath(QStringLiteral("Downloads"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    const QString untrusted = downloads + QStringLiteral("/offer.desktop");
    writeFile(untrusted,
        "[Desktop Entry]\nType=Application\nName=Offer\nExec=" + quoted(recorder).toUtf8() + ' ' + quoted(out).toUtf8()
            + '\n');
    struct Case {
        const char* name;
        QString path;
        const char* reason;
    };
    const QList<Case> cases = {
        {"entry outside the application folders", untrusted, "neither in an application folder nor executable"},
        {"missing entry", apps + QStringLiteral("/missing.desktop"), "missing.desktop"},
        {"not an application",
            [&] {
                const QString p = apps + QStringLiteral("/link.desktop");
                writeFile(p, "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
                return p;
            }(),
            "is not an application"},
        {"hidden entry", entry(QStringLiteral("hidden.desktop"), out, "", "Hidden=true\n"), "hidden"},
        {"TryExec missing", entry(QStringLiteral("tryexec.desktop"), out, "", "TryExec=kestrum-no-such-tool\n"),
            "not installed"},
        {"program missing",
            [&] {
                const QString p = apps + QStringLiteral("/noprogram.desktop");
                writeFile(p, "[Desktop Entry]\nType=Application\nName=Gone\nExec=kestrum-no-such-tool %F\n");
                return p;
            }(),
            "kestrum-no-such-tool is not installed"},
        {"invalid Exec", entry(QStringLiteral("invalid.desktop"), out, "; rm -rf x"), "reserved character ';'"},
        {"working folder missing",
            entry(QStringLiteral("nofolder.desktop"), out, "", "Path=" + root.filePath("gone").toUtf8() + '\n'),
            "does not exist"},
        {"terminal missing", entry(QStringLiteral("noterm.desktop"), out, "", "Terminal=true\n"),
            "no x-terminal-emulator"},
    };
    LinuxDesktopOptions o = options();
    o.searchPath = {bin}; // holds no terminal
    LinuxDesktop desktop(o);
    for (const Case& c : cases) {
        Answer answer;
        desktop.launch(c.path, {}, answer.done());
        ASSERT_TRUE(answer.wait()) << c.name;
        ASSERT_FALSE(answer.result->ok()) << c.name;
        EXPECT_TRUE(answer.result->failure->contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << answer.result->failure->toStdString();
    }
    EXPECT_FALSE(QFile::exists(out)) << "nothing was started";

    // Marked executable, as a file manager asks the user to, the same entry starts.
    ASSERT_TRUE(QFile::setPermissions(untrusted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    Answer answer;
    desktop.open(QUrl::fromLocalFile(untrusted), answer.done());
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
    EXPECT_EQ(recorded(out), QStringList()) << "opening an entry launches it";
}

struct OpenerTest : LinuxDesktopTest {
    QString calls = root.filePath(QStringLiteral("opener-calls"));

    // A fake opener in the search path that records its arguments and ends with `status`.
    void fakeOpener(const QString& name, int status)
    {
        writeScript(bin + QLatin1Char('/') + name, recordTo(calls) + "exit " + QByteArray::number(status) + "\n");
    }
    LinuxDesktopOptions withFakes() const
    {
        LinuxDesktopOptions o = options();
        o.searchPath = {bin};
        return o;
    }
};

TEST_F(OpenerTest, OpenHandsTheUriToGioAndReportsItsStatus)
{
    const QString file = root.filePath(QStringLiteral("My Notes.txt"));
    writeFile(file, "notes\n");
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    struct Case {
        const char* name;
        const char* opener;
        int status;
        QStringList arguments;
        const char* failure;
    };
    const Case cases[] = {
        {"gio opens", "gio", 0, {QStringLiteral("open"), uri}, nullptr},
        {"gio fails", "gio", 4, {QStringLiteral("open"), uri}, "gio ended with status 4"},
        {"xdg-open stands in for a missing gio", "xdg-open", 0, {uri}, nullptr},
        {"xdg-open fails", "xdg-open", 2, {uri}, "xdg-open ended with status 2"},
    };
    for (const Case& c : cases) {
        QFile::remove(bin + QStringLiteral("/gio"));
        QFile::remove(bin + QStringLiteral("/xdg-open"));
        QFile::remove(calls);
        fakeOpener(QString::fromLatin1(c.opener), c.status);
        LinuxDesktop desktop(withFakes());
        Answer answer;
        desktop.open(QUrl::fromLocalFile(file), answer.done());
        ASSERT_TRUE(answer.wait()) << c.name;
        EXPECT_EQ(recorded(calls), c.arguments) << c.name;
        if (c.failure) {
            ASSERT_FALSE(answer.result->ok()) << c.name;
            EXPECT_TRUE(answer.result->failure->contains(QString::fromLatin1(c.failure)))
                << c.name << ": " << answer.result->failure->toStdString();
        } else {
            EXPECT_TRUE(answer.result->ok()) << c.name << ": " << answer.result->failure.value_or("").toStdString();
        }
    }
}

// A file name that is not UTF-8 reaches the opener with its bytes.
TEST_F(OpenerTest, OpenKeepsTheBytesOfANameThatIsNotUtf8)
{
    const QByteArray raw = QFile::encodeName(root.path()) + "/caf\xE9.txt";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    fakeOpener(QStringLiteral("gio"), 0);
    LinuxDesktop desktop(withFakes());
    Answer answer;
    desktop.open(fileUrlFromNativePath(raw), answer.done());
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
    EXPECT_EQ(recorded(calls), (QStringList{QStringLiteral("open"),
                                   QUrl::fromLocalFile(root.path()).toString(QUrl::FullyEncoded) + "/caf%E9.txt"}));
}

TEST_F(OpenerTest, OpenFailsWithoutOpenerAndForWhatCannotBeOpened)
{
    const QString file = root.filePath(QStringLiteral("present.txt"));
    writeFile(file, "x");
    struct Case {
        const char* name;
        QUrl url;
        const char* failure;
    };
    const Case cases[] = {
        {"no opener installed", QUrl::fromLocalFile(file), "neither gio nor xdg-open"},
        {"nothing at the path", QUrl::fromLocalFile(root.filePath(QStringLiteral("absent.txt"))), "nothing at"},
        {"relative URL", QUrl(QStringLiteral("-option")), "not an absolute URL"},
    };
    LinuxDesktop desktop(withFakes());
    for (const Case& c : cases) {
        Answer answer;
        desktop.open(c.url, answer.done());
        EXPECT_FALSE(answer.result.has_value()) << c.name << ": answered inside the call";
        ASSERT_TRUE(answer.wait()) << c.name;
        ASSERT_FALSE(answer.result->ok()) << c.name;
        EXPECT_TRUE(answer.result->failure->contains(QString::fromLatin1(c.failure)))
            << c.name << ": " << answer.result->failure->toStdString();
    }
}

TEST_F(OpenerTest, AnOpenerThatHangsIsStoppedAndCountsAsFailed)
{
    const QString file = root.filePath(QStringLiteral("slow.txt"));
    writeFile(file, "x");
    const QString pidFile = root.filePath(QStringLiteral("pid"));
    writeScript(bin + QStringLiteral("/gio"), "echo $$ > \"" + pidFile.toUtf8() + "\"\nexec sleep 600\n");
    LinuxDesktopOptions o = withFakes();
    o.openTimeoutMs = 1500;
    LinuxDesktop desktop(o);
    Answer answer;
    desktop.open(QUrl::fromLocalFile(file), answer.done());
    ASSERT_TRUE(answer.wait());
    ASSERT_FALSE(answer.result->ok());
    EXPECT_TRUE(answer.result->failure->contains(QStringLiteral("no answer"))) << answer.result->failure->toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.findChildren<QProcess*>().isEmpty(); }, kDeadlineMs))
        << "the opener is stopped and its process object goes";
    // On a very busy machine the opener may be stopped before it could note its pid.
    QFile pid(pidFile);
    if (pid.open(QIODevice::ReadOnly)) {
        const QString proc = QStringLiteral("/proc/") + QString::fromLatin1(pid.readAll().trimmed());
        EXPECT_FALSE(QFile::exists(proc)) << "the opener is reaped";
    }
    EXPECT_EQ(answer.count, 1) << "the exit after the time-out gives no second answer";
}

// The real gio, with a handler of our own as the default application for plain text.
TEST_F(LinuxDesktopTest, OpenWithGioStartsTheDefaultApplication)
{
    if (DesktopEntry::findProgram(QStringLiteral("gio")).isEmpty())
        GTEST_SKIP() << "gio is not installed (Debian package libglib2.0-bin)";
    const QString data = root.filePath(QStringLiteral("data"));
    const QString config = root.filePath(QStringLiteral("config"));
    const QString out = root.filePath(QStringLiteral("opened"));
    writeFile(data + QStringLiteral("/applications/kestrum-fixture-viewer.desktop"),
        "[Desktop Entry]\nType=Application\nName=Fixture Viewer\nMimeType=text/plain;\nExec="
            + quoted(recorder).toUtf8() + ' ' + quoted(out).toUtf8() + " %f\n");
    writeFile(config + QStringLiteral("/mimeapps.list"),
        "[Default Applications]\ntext/plain=kestrum-fixture-viewer.desktop\n");
    const QString file = root.filePath(QStringLiteral("My Notes; $(id).txt"));
    writeFile(file, "plain text\n");

    struct Environment {
        QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        ~Environment()
        {
            qputenv("XDG_DATA_HOME", dataHome);
            qputenv("XDG_CONFIG_HOME", configHome);
        }
    } restore;
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());

    LinuxDesktop desktop(options());
    Answer answer;
    desktop.open(QUrl::fromLocalFile(file), answer.done());
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.result->ok()) << answer.result->failure.value_or(QString()).toStdString();
    EXPECT_EQ(recorded(out), QStringList({file}));
}

TEST_F(LinuxDesktopTest, IconsComeFromTheEntryTheFileTypeOrAGenericSheet)
{
    // A theme of our own, so the lookup does not depend on what the machine has installed.
    const QString themes = root.filePath(QStringLiteral("icons"));
    writeFile(themes + QStringLiteral("/kestrum-fixture/index.theme"),
        "[Icon Theme]\nName=Fixture\nDirectories=48x48\n\n[48x48]\nSize=48\nType=Fixed\n");
    ASSERT_TRUE(QDir().mkpath(themes + QStringLiteral("/kestrum-fixture/48x48")));
    QImage green(48, 48, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    for (const char* name : {"fixture-app", "text-plain", "folder", "application-x-executable"})
        ASSERT_TRUE(green.save(themes + QStringLiteral("/kestrum-fixture/48x48/") + QLatin1String(name) + ".png"));
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(QColor(220, 0, 0));
    const QString picture = root.filePath(QStringLiteral("own icon.png"));
    ASSERT_TRUE(red.save(picture));

    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName(QStringLiteral("kestrum-fixture"));

    const auto entryWithIcon = [&](const QString& name, const QByteArray& icon) {
        const QString path = apps + QLatin1Char('/') + name;
        writeFile(path, "[Desktop Entry]\nType=Application\nName=App\nExec=app\nIcon=" + icon + '\n');
        return path;
    };
    const QString notes = root.filePath(QStringLiteral("notes.txt"));
    writeFile(notes, "text\n");
    const QString unknown = root.filePath(QStringLiteral("blob.kestrumunknown"));
    writeFile(unknown, QByteArray("\x01\x02\x03\x00\xff", 5));

    struct Case {
        const char* name;
        QString path;
        QString themeName; // empty: not a theme icon
        QColor colour;
    };
    const Case cases[] = {
        {"theme icon of an entry", entryWithIcon(QStringLiteral("themed.desktop"), "fixture-app"),
            QStringLiteral("fixture-app"), QColor(0, 200, 0)},
        {"file icon of an entry", entryWithIcon(QStringLiteral("file.desktop"), picture.toUtf8()), QString(),
            QColor(220, 0, 0)},
        {"entry icon unknown to the theme", entryWithIcon(QStringLiteral("unknown.desktop"), "no-such-icon"),
            QStringLiteral("application-x-executable"), QColor(0, 200, 0)},
        {"entry without an icon", entryWithIcon(QStringLiteral("plain.desktop"), ""),
            QStringLiteral("application-x-executable"), QColor(0, 200, 0)},
        {"text file by its type", notes, QStringLiteral("text-plain"), QColor(0, 200, 0)},
        {"missing text file by its name", root.filePath(QStringLiteral("gone.txt")), QStringLiteral("text-plain"),
            QColor(0, 200, 0)},
        {"folder by the generic name of its type", root.path(), QStringLiteral("folder"), QColor(0, 200, 0)},
        {"unknown type", unknown, QString(), QColor()},
    };
    LinuxDesktop desktop(options());
    for (const Case& c : cases) {
        const QIcon icon = desktop.icon(c.path);
        ASSERT_FALSE(icon.isNull()) << c.name;
        const QImage image = icon.pixmap(QSize(48, 48)).toImage();
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(icon.name(), c.themeName) << c.name;
        if (c.colour.isValid())
            EXPECT_EQ(image.pixelColor(24, 24), c.colour) << c.name;
        else
            EXPECT_NE(image.pixelColor(24, 24), QColor(0, 200, 0)) << c.name << ": the generic sheet";
    }
    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
}

TEST(SimDesktop, RecordsRequestsAndAnswersWhenToldAsScripted)
{
    SimDesktop desktop;
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b"));
    desktop.failures.insert(b.toString(), QStringLiteral("refused"));
    QStringList answers;
    auto note = [&](const char* what) {
        return [&answers, what](const DesktopResult& r) {
            answers << QString::fromLatin1(what) + QLatin1Char('=') + r.failure.value_or(QStringLiteral("ok"));
        };
    };
    desktop.launch(QStringLiteral("/usr/share/applications/app.desktop"), {a}, note("launch"));
    desktop.open(a, note("open a"));
    desktop.open(b, note("open b"));
    desktop.reveal({a, b}, note("reveal"));
    desktop.open(a);
    EXPECT_TRUE(answers.isEmpty()) << "nothing answers inside the call";
    EXPECT_EQ(desktop.pendingCount(), 4);
    desktop.finishPending();
    EXPECT_EQ(answers,
        QStringList({QStringLiteral("launch=ok"), QStringLiteral("open a=ok"), QStringLiteral("open b=refused"),
            QStringLiteral("reveal=refused")}));
    const QList<SimDesktop::Call> expected = {
        {SimDesktop::Request::launch, QStringLiteral("/usr/share/applications/app.desktop"), {a}},
        {SimDesktop::Request::open, QString(), {a}},
        {SimDesktop::Request::open, QString(), {b}},
        {SimDesktop::Request::reveal, QString(), {a, b}},
        {SimDesktop::Request::open, QString(), {a}},
    };
    EXPECT_EQ(desktop.calls, expected);
    EXPECT_FALSE(desktop.icon(QStringLiteral("/tmp/a")).isNull());
    EXPECT_EQ(desktop.iconRequests, QStringList({QStringLiteral("/tmp/a")}));
}

} // namespace
} // namespace kestrum
