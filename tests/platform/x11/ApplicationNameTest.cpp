// SPDX-License-Identifier: GPL-3.0-or-later
// The name the commands page gives a running application: its desktop entry's, in the user's
// language, although its window class and program are named otherwise.
#include "platform/linux/X11Applications.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace kestrum {
namespace {

// Sets an environment variable for the scope, and back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

TEST(ApplicationName, IsTheDesktopEntrysLocalizedNameAndNoneWithoutAnEntry)
{
    QTemporaryDir data;
    QTemporaryDir markers;
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("applications"))));
    const QString entry = data.filePath(QStringLiteral("applications/org.example.Beispiel.desktop"));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Example Editor\nName[de]=Beispiel-Editor\nExec="
        + QFileInfo(QStringLiteral(KESTRUM_MENU_FIXTURE)).canonicalFilePath().toUtf8() + " %F\n");
    file.close();
    const ScopedEnv dataHome("XDG_DATA_HOME", data.path().toUtf8());
    const ScopedEnv dataDirs("XDG_DATA_DIRS", data.filePath(QStringLiteral("none")).toUtf8());

    QProcess fixture;
    fixture.start(QStringLiteral(KESTRUM_MENU_FIXTURE), {markers.path()});
    ASSERT_TRUE(fixture.waitForStarted(10000));
    // The window class and the program both say "menu_fixture"; only the entry knows the name.
    const RunningApplication app{fixture.processId(), QStringLiteral("MenuFixture"), QStringLiteral("menu_fixture")};
    X11Applications apps;
    struct Case {
        const char* locale;
        QString name;
    };
    for (const Case& c : {Case{"de_DE.UTF-8", QStringLiteral("Beispiel-Editor")},
             Case{"C.UTF-8", QStringLiteral("Example Editor")}}) {
        const ScopedEnv locale("LC_ALL", c.locale);
        EXPECT_EQ(apps.localizedName(app), std::optional<QString>(c.name)) << c.locale;
    }
    ASSERT_TRUE(QFile::remove(entry));
    EXPECT_EQ(apps.localizedName(app), std::nullopt) << "without an entry the class stays";
    fixture.kill();
    fixture.waitForFinished(10000);
}

} // namespace
} // namespace kestrum
