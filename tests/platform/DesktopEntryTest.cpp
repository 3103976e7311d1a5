// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopEntry.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

struct DesktopEntryTest : ::testing::Test {
    QTemporaryDir root;

    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString write(const QString& name, const QByteArray& content) const
    {
        const QString path = root.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(content);
        return path;
    }
};

TEST_F(DesktopEntryTest, ReadsTheMainGroup)
{
    const QString path = write(QStringLiteral("full.desktop"),
        "# A comment before the group\n"
        "\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name = Text Editor\n"
        "  # an indented comment\n"
        "Icon=accessories-text-editor\n"
        "Exec=editor %F\n"
        "TryExec=editor\n"
        "Path=/srv/work\n"
        "NoDisplay=true\n"
        "Hidden=false\n"
        "Terminal=true\n"
        "X-Vendor-Key=ignored\n"
        "\n"
        "[Desktop Action new-window]\n"
        "Name=New Window\n"
        "Exec=editor --new-window\n");
    QString error;
    const auto entry = DesktopEntry::read(path, QString(), &error);
    ASSERT_TRUE(entry.has_value()) << error.toStdString();
    EXPECT_EQ(entry->path, path);
    EXPECT_EQ(entry->type, QStringLiteral("Application"));
    EXPECT_EQ(entry->name, QStringLiteral("Text Editor")) << "blanks around = are not part of the value";
    EXPECT_EQ(entry->icon, QStringLiteral("accessories-text-editor"));
    EXPECT_EQ(entry->exec, QStringLiteral("editor %F")) << "a later group does not override the main one";
    EXPECT_EQ(entry->tryExec, QStringLiteral("editor"));
    EXPECT_EQ(entry->workingDirectory, QStringLiteral("/srv/work"));
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
    EXPECT_TRUE(entry->terminal);
}

TEST_F(DesktopEntryTest, UndoesStringEscapesAndToleratesCrLf)
{
    const QString path = write(QStringLiteral("escapes.desktop"),
        "[Desktop Entry]\r\n"
        "Type=Application\r\n"
        "Name=\\sLead\\tTab\\\\Back\\nLine\\rReturn\\;Kept\r\n"
        "Exec=app \"a\\\\\\\\b\"\r\n"
        "Hidden=1\r\n");
    QString error;
    const auto entry = DesktopEntry::read(path, QString(), &error);
    ASSERT_TRUE(entry.has_value()) << error.toStdString();
    EXPECT_EQ(entry->type, QStringLiteral("Application")) << "no carriage return left at the end";
    EXPECT_EQ(entry->name, QStringLiteral(" Lead\tTab\\Back\nLine\rReturn\\;Kept"));
    EXPECT_EQ(entry->exec, QStringLiteral("app \"a\\\\b\"")) << "four backslashes become two, for the quoting";
    EXPECT_TRUE(entry->hidden);
    EXPECT_FALSE(entry->noDisplay) << "a missing key is false";
}

TEST_F(DesktopEntryTest, ChoosesTheLocalizedNameByTheFallbackOrder)
{
    const QString path = write(QStringLiteral("names.desktop"),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Files\n"
        "Name[de]=Dateien\n"
        "Name[de_DE]=Dateien (Deutschland)\n"
        "Name[de@euro]=Dateien (Euro)\n"
        "Name[de_DE@euro]=Dateien (Deutschland, Euro)\n"
        "Name[sr_RS]=Datoteke (Srbija)\n"
        "Icon=files\n"
        "Icon[de]=dateien\n"
        "Exec=files\n");
    struct Case {
        const char* locale;
        const char* name;
    };
    const Case cases[] = {
        {"de_DE.UTF-8@euro", "Dateien (Deutschland, Euro)"},
        {"de_DE.UTF-8", "Dateien (Deutschland)"},
        {"de_DE", "Dateien (Deutschland)"},
        {"de_AT.UTF-8", "Dateien"},
        {"de_CH@euro", "Dateien (Euro)"},
        {"de@euro", "Dateien (Euro)"},
        {"de", "Dateien"},
        {"sr", "Files"},
        {"sr_RS@latin", "Datoteke (Srbija)"},
        {"fr_FR.UTF-8", "Files"},
        {"C.UTF-8", "Files"},
        {"POSIX", "Files"},
        {"", "Files"},
    };
    for (const Case& c : cases) {
        const auto entry = DesktopEntry::read(path, QString::fromLatin1(c.locale));
        ASSERT_TRUE(entry.has_value()) << c.locale;
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name)) << c.locale;
    }
    EXPECT_EQ(DesktopEntry::read(path, QStringLiteral("de_DE"))->icon, QStringLiteral("dateien"));
    EXPECT_EQ(DesktopEntry::read(path, QStringLiteral("fr"))->icon, QStringLiteral("files"));
}

TEST_F(DesktopEntryTest, BrokenFilesFailWithAReason)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    QByteArray garbage;
    for (int i = 0; i < 512; ++i)
        garbage.append(char((i * 151 + 7) % 256));
    QByteArray large("[Desktop Entry]\nType=Application\nName=Large\nExec=app\n");
    while (large.size() <= DesktopEntry::kMaxFileSize)
        large.append("# padding padding padding padding padding padding padding padding padding\n");
    const Case cases[] = {
        {"empty file", QByteArray(), "no [Desktop Entry] group"},
        {"no group at all", "Name=Lost\nExec=app\n", "comes before the first group"},
        {"only another group", "[Desktop Action new]\nName=New\nExec=app\n", "no [Desktop Entry] group"},
        {"entry before the group", "Name=Early\n[Desktop Entry]\nName=Late\n", "comes before the first group"},
        {"binary garbage", garbage, "not a text file"},
        {"not UTF-8", "[Desktop Entry]\nName=Caf\xe9\n", "not UTF-8 text"},
        {"a line of prose", "[Desktop Entry]\nName=App\nthis line is no entry\n", "line 3 is neither"},
        {"a key without a name", "[Desktop Entry]\n=value\n", "line 2 is neither"},
        {"a broken group header", "[Desktop Entry\nName=App\n", "line 1 is a broken group header"},
        {"over the size cap", large, "larger than"},
    };
    for (const Case& c : cases) {
        const QString path = write(QStringLiteral("broken.desktop"), c.content);
        QString error;
        EXPECT_FALSE(DesktopEntry::read(path, QString(), &error).has_value()) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(DesktopEntry::read(root.filePath(QStringLiteral("missing.desktop")), QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DesktopEntry::read(root.path(), QString(), &error)) << "a folder is no entry";
}

TEST_F(DesktopEntryTest, TryExecIsLookedUpOnThePath)
{
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile tool(bin + QStringLiteral("/kestrum-fixture-tool"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    ASSERT_TRUE(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile plain(bin + QStringLiteral("/kestrum-fixture-plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case {
        QString tryExec;
        bool installed;
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("kestrum-fixture-tool"), true},
        {tool.fileName(), true},
        {QStringLiteral("kestrum-fixture-plain"), false},
        {plain.fileName(), false},
        {QStringLiteral("kestrum-no-such-tool"), false},
        {QStringLiteral("bin/kestrum-fixture-tool"), false},
    };
    for (const Case& c : cases) {
        DesktopEntry entry;
        entry.tryExec = c.tryExec;
        EXPECT_EQ(entry.installed({bin}), c.installed) << c.tryExec.toStdString();
    }
    DesktopEntry shell;
    shell.tryExec = QStringLiteral("sh");
    EXPECT_TRUE(shell.installed()) << "the environment's PATH by default";
}

// Exec lines as the file holds them, so string escapes and quoting are undone in their order.
TEST_F(DesktopEntryTest, ExecBecomesArgumentVectors)
{
    const QUrl blanks = QUrl::fromLocalFile(QStringLiteral("/tmp/My File.txt"));
    const QUrl shelly = QUrl::fromLocalFile(QStringLiteral("/tmp/a b; $(id) 'q' `x`.txt"));
    const QUrl plain = QUrl::fromLocalFile(QStringLiteral("/tmp/plain"));
    const QUrl web(QStringLiteral("https://example.org/a?b=c d"));
    struct Case {
        const char* name;
        QByteArray exec;
        QList<QUrl> urls;
        QList<QStringList> commands;
    };
    const QString entryPath = root.filePath(QStringLiteral("case.desktop"));
    const QList<Case> cases = {
        {"bare program", "app", {}, {{"app"}}},
        {"arguments and repeated blanks", "app  --flag   value", {}, {{"app", "--flag", "value"}}},
        {"quoted program and argument", "\"/opt/My App/bin/app\" \"an argument\"", {},
            {{"/opt/My App/bin/app", "an argument"}}},
        {"escapes inside quotes", "app \"say \\\\\"hi\\\\\" \\\\$HOME \\\\`x\\\\`\"", {},
            {{"app", "say \"hi\" $HOME `x`"}}},
        {"a literal backslash takes four", "app \"C:\\\\\\\\dir\"", {}, {{"app", "C:\\dir"}}},
        {"other backslashes stay", "app \"a\\\\qb\"", {}, {{"app", "a\\qb"}}},
        {"quoted and plain parts make one argument", "app pre\"fix  me\"post", {}, {{"app", "prefix  mepost"}}},
        {"empty quoted argument", "app \"\"", {}, {{"app", ""}}},
        {"equals sign in an argument", "env FOO=bar app", {}, {{"env", "FOO=bar", "app"}}},
        {"equals sign in a quoted program", "\"/opt/tools=2/bin/app\" %F", {plain},
            {{"/opt/tools=2/bin/app", "/tmp/plain"}}},
        {"equals sign in a program path", "/opt/tools=2/bin/app", {}, {{"/opt/tools=2/bin/app"}}},
        {"a quoted assignment is a program name", "\"FOO=bar\" x", {}, {{"FOO=bar", "x"}}},
        {"%f with a file name with blanks", "app %f", {blanks}, {{"app", "/tmp/My File.txt"}}},
        {"%f keeps shell characters literal", "app %f", {shelly}, {{"app", "/tmp/a b; $(id) 'q' `x`.txt"}}},
        {"%f once per file", "app --open %f", {blanks, plain},
            {{"app", "--open", "/tmp/My File.txt"}, {"app", "--open", "/tmp/plain"}}},
        {"%f inside an argument", "app --file=%f", {blanks}, {{"app", "--file=/tmp/My File.txt"}}},
        {"%f without files", "app %f", {}, {{"app"}}},
        {"%f skips web addresses", "app %f", {web}, {{"app"}}},
        {"%F with several files", "app %F --end", {blanks, shelly, plain},
            {{"app", "/tmp/My File.txt", "/tmp/a b; $(id) 'q' `x`.txt", "/tmp/plain", "--end"}}},
        {"%F without files", "app %F", {}, {{"app"}}},
        {"%F takes local files only", "app %F", {web, plain}, {{"app", "/tmp/plain"}}},
        {"%u once per URL", "app %u", {blanks, web},
            {{"app", "file:///tmp/My%20File.txt"}, {"app", "https://example.org/a?b=c%20d"}}},
        {"%U with several URLs", "app %U", {blanks, web},
            {{"app", "file:///tmp/My%20File.txt", "https://example.org/a?b=c%20d"}}},
        {"no file code takes no files", "app --new", {blanks}, {{"app", "--new"}}},
        {"%i gives two arguments", "app %i", {}, {{"app", "--icon", "text-editor"}}},
        {"%c is the localized name", "app --title %c", {}, {{"app", "--title", "Büro Text"}}},
        {"%k is the entry", "app %k", {}, {{"app", entryPath}}},
        {"%% is a percent sign", "app 100%% \"50%%\"", {}, {{"app", "100%", "50%"}}},
        {"deprecated codes give nothing", "app %d %D %n %N %v %m x", {plain}, {{"app", "x"}}},
    };
    for (const Case& c : cases) {
        write(QStringLiteral("case.desktop"),
            "[Desktop Entry]\nType=Application\nName=Text\nName[de]=Büro Text\nIcon=text-editor\nExec=" + c.exec
                + "\n");
        const auto entry = DesktopEntry::read(entryPath, QStringLiteral("de_DE.UTF-8"));
        ASSERT_TRUE(entry.has_value()) << c.name;
        QString error;
        const auto commands = entry->commands(c.urls, &error);
        ASSERT_TRUE(commands.has_value()) << c.name << ": " << error.toStdString();
        EXPECT_EQ(*commands, c.commands) << c.name;
    }

    DesktopEntry noIcon;
    noIcon.exec = QStringLiteral("app %i");
    EXPECT_EQ(noIcon.commands({}), QList<QStringList>({{"app"}})) << "%i without an icon gives nothing";
}

TEST_F(DesktopEntryTest, InvalidExecFails)
{
    struct Case {
        const char* exec;
        const char* reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"   ", "empty"},
        {"app \"unterminated", "unterminated quote"},
        {"app %x", "unknown field code %x"},
        {"app %", "lone %"},
        {"app ; touch /tmp/x", "reserved character ';'"},
        {"app $(id)", "reserved character '$'"},
        {"app a|b", "reserved character '|'"},
        {"app 'quoted'", "reserved character '''"},
        {"app ~/file", "reserved character '~'"},
        {"app `id`", "reserved character '`'"},
        {"sh -c \"cat %f\"", "field code inside quotes"},
        {"app --files=%F", "%F in Exec is not an argument of its own"},
        {"app x%i", "%i in Exec is not an argument of its own"},
        {"app %f %U", "more than one file field code"},
        {"FOO=bar app", "names no program"},
        {"  _F1=\"a b\" app", "names no program"},
        {"\"\" app", "names no program"},
        {"%f", "program name in Exec holds a field code"},
    };
    for (const Case& c : cases) {
        DesktopEntry entry;
        entry.exec = QString::fromUtf8(c.exec);
        QString error;
        EXPECT_FALSE(entry.commands({QUrl::fromLocalFile(QStringLiteral("/tmp/a"))}, &error).has_value()) << c.exec;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.exec << ": " << error.toStdString();
    }
}

} // namespace
} // namespace kestrum
