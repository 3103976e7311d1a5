// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/WorkspacesPane.h"
#include "platform/sim/FakeClock.h"
#include "productivity/Productivity.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

TEST(WorkspacesTexts, CountsNamesSubtitlesAndResults)
{
    EXPECT_EQ(workspaces::countText(0), QStringLiteral("0 Elemente"));
    EXPECT_EQ(workspaces::countText(1), QStringLiteral("1 Elemente")) << "the same word for one";
    EXPECT_EQ(workspaces::subtitle(
                  {QStringLiteral("/home/u/Projekt"), QStringLiteral("/usr/share/applications/code.desktop")}),
        QStringLiteral("Projekt · code.desktop"));
    EXPECT_EQ(workspaces::subtitle({}), QString());
    EXPECT_EQ(workspaces::removeItemText(QUrl::fromLocalFile(QStringLiteral("/tmp/Bericht 1.pdf"))),
        QStringLiteral("Entfernen: Bericht 1.pdf"));
    EXPECT_EQ(workspaces::itemName(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(workspaces::resultText(QStringLiteral("Dev"), {}), QStringLiteral("Dev geöffnet"));
    EXPECT_EQ(workspaces::resultText(QStringLiteral("Dev"), {QStringLiteral("a"), QStringLiteral("b")}),
        QStringLiteral("Nicht geöffnet: a, b"));
    EXPECT_FALSE(workspaces::canSave(QStringLiteral(" \n"), {QUrl::fromLocalFile(QStringLiteral("/tmp"))}));
    EXPECT_FALSE(workspaces::canSave(QStringLiteral("Dev"), {}));
    EXPECT_TRUE(workspaces::canSave(QStringLiteral(" Dev "), {QUrl::fromLocalFile(QStringLiteral("/tmp"))}));
    const FileDialogRequest request = workspaces::chooseRequest();
    EXPECT_TRUE(request.multipleSelection && request.files && request.folders && !request.appsOnly);
}

class WorkspacesPaneTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    Productivity& store = model->productivity();
    std::unique_ptr<WorkspacesPane> page;
    QString project, notes, app, missing;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        project = folder.filePath(QStringLiteral("Projekt"));
        ASSERT_TRUE(QDir().mkpath(project));
        notes = folder.filePath(QStringLiteral("Notizen.txt"));
        app = folder.filePath(QStringLiteral("editor.desktop"));
        for (const QString& path : {notes, app}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        missing = folder.filePath(QStringLiteral("Weg.pdf"));
        page = std::make_unique<WorkspacesPane>(store, *model);
        page->resize(560, 310);
        page->show();
    }
    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Picks items in the next open panel.
    void choose(const QList<QUrl>& urls)
    {
        const std::size_t before = sim.fileDialogs.openCount();
        click(page->chooseButton());
        ASSERT_EQ(sim.fileDialogs.openCount(), before + 1);
        sim.fileDialogs.choose(before, urls);
    }
    void typeName(const QString& name)
    {
        page->nameField()->selectAll();
        QTest::keyClicks(page->nameField(), name);
    }
    QAction* menuItem(QToolButton* button, const QString& text)
    {
        for (QAction* action : button->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    WorkspacePreset preset(const char* name, QStringList paths)
    {
        return {QUuid::createUuid(), QString::fromUtf8(name), std::move(paths)};
    }
};

TEST_F(WorkspacesPaneTest, AnEmptyFormAndTheFirstSave)
{
    EXPECT_EQ(page->countLabel()->text(), QStringLiteral("0 Elemente"));
    EXPECT_TRUE(page->selectionMenu()->isHidden());
    EXPECT_TRUE(page->cancelButton()->isHidden());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_TRUE(page->introLabel()->isVisible());
    EXPECT_EQ(page->introLabel()->text(), workspaces::kIntro);
    QLabel* intro = page->introLabel();
    EXPECT_GE(intro->height(), intro->fontMetrics().height());
    const int gapAbove = intro->mapTo(page.get(), QPoint()).y()
        - (page->countLabel()->mapTo(page.get(), QPoint()).y() + page->countLabel()->height());
    EXPECT_GE(gapAbove, 15) << "15 points of room above the text";

    choose({url(project)});
    EXPECT_EQ(page->countLabel()->text(), QStringLiteral("1 Elemente"));
    EXPECT_FALSE(page->selectionMenu()->isHidden());
    EXPECT_FALSE(page->saveButton()->isEnabled()) << "no name yet";
    typeName(QStringLiteral("  Entwicklung "));
    EXPECT_EQ(store.workspaceDraft(), QStringLiteral("  Entwicklung "));
    EXPECT_TRUE(page->saveButton()->isEnabled());

    click(page->saveButton());
    ASSERT_EQ(store.presets().size(), 1);
    EXPECT_EQ(store.presets()[0].name, QStringLiteral("Entwicklung"));
    EXPECT_EQ(store.presets()[0].paths, QStringList{project});
    EXPECT_FALSE(page->introLabel()->isVisible());
    EXPECT_EQ(page->nameField()->text(), QString()) << "the form is cleared";
    EXPECT_EQ(page->countLabel()->text(), QStringLiteral("0 Elemente"));
    EXPECT_EQ(page->list()->count(), 1);
    EXPECT_EQ(page->rowTexts(0), (QStringList{"Entwicklung", "Projekt"}));

    // A subtitle too long for the row stays on one line and ends in an ellipsis.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("/home/u/Ordner-%1").arg(i);
    store.setPresets({preset("Viel", many)});
    QCoreApplication::processEvents();
    const QStringList drawn = page->rowTexts(0, true);
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0], QStringLiteral("Viel"));
    EXPECT_TRUE(drawn[1].startsWith(QStringLiteral("Ordner-0 · Ordner-1"))) << drawn[1].toStdString();
    EXPECT_TRUE(drawn[1].endsWith(QChar(0x2026))) << drawn[1].toStdString();
}

TEST_F(WorkspacesPaneTest, ChoosingKeepsOneEntryPerItemAndItemsCanBeTakenOut)
{
    choose({url(project), url(notes)});
    choose({url(project), url(app)});
    EXPECT_EQ(store.workspacePaths(), (QList<QUrl>{url(project), url(notes), url(app)}));
    const std::size_t before = sim.fileDialogs.openCount();
    click(page->chooseButton());
    sim.fileDialogs.cancel(before);
    EXPECT_EQ(store.workspacePaths().size(), 3) << "a cancelled panel adds nothing";
    EXPECT_EQ(model->interactionLocks(), 0);

    QAction* remove = menuItem(page->selectionMenu(), QStringLiteral("Entfernen: Notizen.txt"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(store.workspacePaths(), (QList<QUrl>{url(project), url(app)}));
    EXPECT_EQ(page->selectionMenu()->menu()->actions().size(), 2);

    // The unsaved form survives a restart.
    FakeClock clock;
    Productivity again(suite, clock);
    EXPECT_EQ(again.workspacePaths(), (QList<QUrl>{url(project), url(app)}));
}

TEST_F(WorkspacesPaneTest, EditingKeepsTheIdAndPlace)
{
    const WorkspacePreset first = preset("Alt", {project, notes});
    const WorkspacePreset second = preset("Zweit", {app});
    store.setPresets({first, second});
    // Edit fills the form and shows "Abbrechen".
    menuItem(page->rowMenu(0), QStringLiteral("Bearbeiten"))->trigger();
    EXPECT_EQ(store.workspaceEditingID(), first.id);
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Alt"));
    EXPECT_EQ(store.workspacePaths(), (QList<QUrl>{url(project), url(notes)}));
    EXPECT_FALSE(page->cancelButton()->isHidden());
    typeName(QStringLiteral(" Neu "));
    menuItem(page->selectionMenu(), QStringLiteral("Entfernen: Projekt"))->trigger();
    click(page->saveButton());
    ASSERT_EQ(store.presets().size(), 2);
    EXPECT_EQ(store.presets()[0].id, first.id);
    EXPECT_EQ(store.presets()[0].name, QStringLiteral("Neu"));
    EXPECT_EQ(store.presets()[0].paths, QStringList{notes});
    EXPECT_FALSE(store.workspaceEditingID());
    EXPECT_TRUE(store.workspacePaths().isEmpty());
    EXPECT_TRUE(page->cancelButton()->isHidden());
}

TEST_F(WorkspacesPaneTest, RemovingThePresetBeingEditedKeepsTheFormAndSaveAppends)
{
    const WorkspacePreset first = preset("Alt", {project});
    const WorkspacePreset second = preset("Zweit", {app});
    store.setPresets({first, second});
    menuItem(page->rowMenu(0), QStringLiteral("Bearbeiten"))->trigger();
    menuItem(page->rowMenu(0), QStringLiteral("Entfernen"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(store.presets().size(), 1);
    EXPECT_EQ(store.workspaceEditingID(), first.id) << "the form is not touched";
    EXPECT_FALSE(page->cancelButton()->isHidden());
    click(page->saveButton());
    ASSERT_EQ(store.presets().size(), 2);
    EXPECT_EQ(store.presets()[0].id, second.id);
    EXPECT_NE(store.presets()[1].id, first.id) << "a new preset";
    EXPECT_EQ(store.presets()[1].name, QStringLiteral("Alt"));

    // "Abbrechen" clears the form in the same way.
    menuItem(page->rowMenu(1), QStringLiteral("Bearbeiten"))->trigger();
    click(page->cancelButton());
    EXPECT_EQ(store.workspaceDraft(), QString());
    EXPECT_TRUE(store.workspacePaths().isEmpty());
    EXPECT_FALSE(store.workspaceEditingID());
}

// Starting a preset: what goes to the desktop, and what the footer and the activity list say.
TEST_F(WorkspacesPaneTest, StartTable)
{
    struct Case {
        const char* name;
        QStringList paths;
        QHash<QString, QString> failures; // by entry path or URL
        QList<SimDesktop::Call> calls;
        QString result;
    };
    const QString noteUrl = url(notes).toString();
    const Case cases[] = {
        {"everything opens", {app, project, notes}, {},
            {{SimDesktop::Request::launch, app, {}}, {SimDesktop::Request::open, {}, {url(project)}},
                {SimDesktop::Request::open, {}, {url(notes)}}},
            QStringLiteral("Dev geöffnet")},
        {"missing items are not handed on", {missing, notes, folder.filePath(QStringLiteral("Auch weg"))}, {},
            {{SimDesktop::Request::open, {}, {url(notes)}}}, QStringLiteral("Nicht geöffnet: Weg.pdf, Auch weg")},
        {"a refused open and a launch that did not start fail, the rest still opens", {app, project, notes},
            {{app, QStringLiteral("no exec")}, {noteUrl, QStringLiteral("no handler")}},
            {{SimDesktop::Request::launch, app, {}}, {SimDesktop::Request::open, {}, {url(project)}},
                {SimDesktop::Request::open, {}, {url(notes)}}},
            QStringLiteral("Nicht geöffnet: editor.desktop, Notizen.txt")},
    };
    int closes = 0;
    model->close = [&] { ++closes; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.desktop.calls.clear();
        sim.desktop.failures = c.failures;
        model->setMessage(QString());
        store.setPresets({preset("Dev", c.paths)});
        const qsizetype notices = model->notices().size();
        click(page->startButton(0));
        EXPECT_EQ(model->message(), QString()) << "reported only once the desktop has answered";
        sim.desktop.finishPending();
        EXPECT_EQ(sim.desktop.calls, c.calls);
        EXPECT_EQ(model->message(), c.result);
        ASSERT_EQ(model->notices().size(), notices + 1);
        EXPECT_EQ(model->notices().first().title, QStringLiteral("Arbeitsbereich: Dev"));
        EXPECT_EQ(model->notices().first().detail, c.result);
    }
    EXPECT_EQ(closes, 0) << "a start leaves the panel open";
}

TEST_F(WorkspacesPaneTest, AStartOutlivesItsPage)
{
    store.setPresets({preset("Dev", {project, notes})});
    click(page->startButton(0));
    page.reset();
    sim.desktop.finishPending();
    EXPECT_EQ(sim.desktop.calls.size(), 2);
    EXPECT_EQ(model->message(), QStringLiteral("Dev geöffnet"));
}

} // namespace
