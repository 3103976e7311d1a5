// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgAppCatalog.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray app(const QByteArray& name, const QByteArray& extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nIcon=" + name.toLower() + "\nExec=app\n" + extra;
}

TEST(XdgAppCatalog, ListsEachIdOnceFromTheFirstFolderAndLeavesOutWhatMenusHide)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString user = root.filePath(QStringLiteral("user/applications"));
    const QString system = root.filePath(QStringLiteral("system/applications"));
    writeFile(user + QStringLiteral("/org.example.Editor.desktop"), app("Editor", "Name[de]=Bearbeiter\n"));
    writeFile(user + QStringLiteral("/hidden-one.desktop"), app("Hidden", "Hidden=true\n"));
    writeFile(user + QStringLiteral("/kde/viewer.desktop"), app("Viewer"));
    writeFile(user + QStringLiteral("/broken-user.desktop"), QByteArray("\x00\x01garbage", 9));
    writeFile(system + QStringLiteral("/org.example.Editor.desktop"), app("System Editor"));
    writeFile(system + QStringLiteral("/hidden-one.desktop"), app("Shown Below"));
    writeFile(system + QStringLiteral("/broken-user.desktop"), app("Fallback"));
    writeFile(system + QStringLiteral("/nodisplay.desktop"), app("Handler", "NoDisplay=true\n"));
    writeFile(
        system + QStringLiteral("/link.desktop"), "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    writeFile(system + QStringLiteral("/tryexec.desktop"), app("Gone", "TryExec=kestrum-no-such-tool\n"));
    writeFile(system + QStringLiteral("/zeta.desktop"), app("Zeta"));
    writeFile(system + QStringLiteral("/alpha.desktop"), app("Alpha"));
    writeFile(system + QStringLiteral("/readme.txt"), app("Not An Entry"));

    XdgAppCatalog catalog({user, root.filePath(QStringLiteral("missing")), system}, QStringLiteral("de_DE.UTF-8"),
        {root.filePath(QStringLiteral("bin"))});
    const QList<InstalledApp> expected = {
        {user + QStringLiteral("/kde/viewer.desktop"), QStringLiteral("kde-viewer.desktop"), QStringLiteral("Viewer"),
            QStringLiteral("viewer")},
        {user + QStringLiteral("/org.example.Editor.desktop"), QStringLiteral("org.example.Editor.desktop"),
            QStringLiteral("Bearbeiter"), QStringLiteral("editor")},
        {system + QStringLiteral("/alpha.desktop"), QStringLiteral("alpha.desktop"), QStringLiteral("Alpha"),
            QStringLiteral("alpha")},
        {system + QStringLiteral("/broken-user.desktop"), QStringLiteral("broken-user.desktop"),
            QStringLiteral("Fallback"), QStringLiteral("fallback")},
        {system + QStringLiteral("/zeta.desktop"), QStringLiteral("zeta.desktop"), QStringLiteral("Zeta"),
            QStringLiteral("zeta")},
    };
    const QList<InstalledApp> apps = catalog.applications();
    ASSERT_EQ(apps.size(), expected.size());
    for (qsizetype i = 0; i < apps.size(); ++i) {
        EXPECT_EQ(apps[i].path, expected[i].path) << i;
        EXPECT_EQ(apps[i].id, expected[i].id) << i;
        EXPECT_EQ(apps[i].name, expected[i].name) << i;
        EXPECT_EQ(apps[i].icon, expected[i].icon) << i;
    }

    // Read afresh on every call.
    ASSERT_TRUE(QFile::remove(system + QStringLiteral("/zeta.desktop")));
    EXPECT_EQ(catalog.applications().size(), expected.size() - 1);
}

void writeProgram(const QString& path)
{
    writeFile(path, "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A desktop of its own: the XDG folders of the environment (which GIO reads once per process)
// point into a scratch folder.
struct DesktopDefaults : ::testing::Test {
    QTemporaryDir root;
    QString apps = root.filePath(QStringLiteral("data/applications"));
    QString bin = root.filePath(QStringLiteral("bin"));

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("none")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", root.filePath(QStringLiteral("none")).toLocal8Bit());
        qunsetenv("XDG_CURRENT_DESKTOP");
        writeProgram(bin + QStringLiteral("/someterm"));
        writeProgram(bin + QStringLiteral("/someterm.wrapper"));
        writeProgram(bin + QStringLiteral("/otherterm"));
        writeFile(apps + QStringLiteral("/notes.desktop"), app("Notes", "Exec=/bin/true %f\nMimeType=text/plain;\n"));
        writeFile(apps + QStringLiteral("/writer.desktop"), app("Writer", "Exec=/bin/true %f\nMimeType=text/plain;\n"));
        writeFile(apps + QStringLiteral("/term.desktop"), app("Term", "Exec=someterm\n"));
    }
    // The MIME cache the system's package triggers keep, from the entries' MimeType keys.
    void writeMimeCache(const QByteArray& lines)
    {
        writeFile(apps + QStringLiteral("/mimeinfo.cache"), "[MIME Cache]\n" + lines);
    }
    void linkTerminal(const QString& target)
    {
        QFile::remove(bin + QStringLiteral("/x-terminal-emulator"));
        if (!target.isEmpty())
            ASSERT_TRUE(QFile::link(bin + QLatin1Char('/') + target, bin + QStringLiteral("/x-terminal-emulator")));
    }
};

TEST_F(DesktopDefaults, TheBrowserEditorAndTerminalTheDesktopNames)
{
    writeFile(apps + QStringLiteral("/web.desktop"),
        app("Web", "Exec=/bin/true %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"));
    writeMimeCache("text/plain=notes.desktop;writer.desktop;\nx-scheme-handler/http=web.desktop;\n"
                   "x-scheme-handler/https=web.desktop;\n");
    writeFile(root.filePath(QStringLiteral("config/mimeapps.list")),
        "[Default Applications]\ntext/plain=writer.desktop;notes.desktop;\n");
    linkTerminal(QStringLiteral("someterm.wrapper"));
    XdgAppCatalog catalog({}, QStringLiteral("C"), {bin});
    EXPECT_EQ(catalog.defaultApplications(),
        (QStringList{apps + QStringLiteral("/web.desktop"), apps + QStringLiteral("/writer.desktop"),
            apps + QStringLiteral("/term.desktop")}));
}

TEST_F(DesktopDefaults, WhatCannotBeFoundIsLeftOut)
{
    // No handler of web links, a terminal no entry starts, no editor chosen.
    writeMimeCache("text/plain=notes.desktop;writer.desktop;\n");
    linkTerminal(QStringLiteral("otherterm"));
    XdgAppCatalog catalog({}, QStringLiteral("C"), {bin});
    const QStringList found = catalog.defaultApplications();
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(found[0] == apps + QStringLiteral("/notes.desktop") || found[0] == apps + QStringLiteral("/writer.desktop"));
}

TEST_F(DesktopDefaults, TheTerminalIsTheEntryOfTheProgramTheAlternativeRuns)
{
    struct Row {
        const char* name;
        QString link; // what x-terminal-emulator points at; empty for no such program
        bool found;
    };
    const Row rows[] = {
        {"the program itself", QStringLiteral("someterm"), true},
        {"a wrapper of it", QStringLiteral("someterm.wrapper"), true},
        {"a program no entry starts", QStringLiteral("otherterm"), false},
        {"no alternative", QString(), false},
    };
    XdgAppCatalog catalog({apps}, QStringLiteral("C"), {bin});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        linkTerminal(row.link);
        EXPECT_EQ(catalog.terminal(catalog.applications()), row.found ? apps + QStringLiteral("/term.desktop") : QString());
    }
}

} // namespace
} // namespace kestrum
