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

} // namespace
} // namespace kestrum
