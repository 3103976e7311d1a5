// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/SearchPane.h"
#include "core/Shelf.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "productivity/DeviceSearch.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

class SearchPaneTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model;
    int closes = 0;
    std::unique_ptr<RootView> view;
    QTemporaryDir tree;
    QString report, notes;

    void SetUp() override
    {
        report = tree.filePath(QStringLiteral("Bericht.txt"));
        notes = tree.filePath(QStringLiteral("Berichte"));
        QDir().mkpath(notes);
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        sim.appCatalog.apps = {InstalledApp{QStringLiteral("/usr/share/applications/bericht-editor.desktop"),
            QStringLiteral("bericht-editor.desktop"), QStringLiteral("Berichte schreiben"), QString()}};
        model = make();
        model->close = [this] { ++closes; };
        view = std::make_unique<RootView>(*model);
        view->resize(620, 466);
        model->setPage(Page::search);
        model->setExpanded(true);
        view->show();
    }
    SearchPane* page() { return view->panelStack()->pageWidget()->findChild<SearchPane*>(); }
    void typeAndIndex(const QString& text)
    {
        QTest::keyClicks(page()->field(), text);
        sim.scheduler.advance(1.0);
        sim.fileIndex.finish(sim.fileIndex.lastId(), {report, notes});
    }
};

TEST_F(SearchPaneTest, ScopesNarrowWhatTheStoreFound)
{
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->statusLabel()->text(), kSearchIdleStatus);
    typeAndIndex(QStringLiteral("bericht"));
    const QList<QUrl> all = page()->filtered();
    ASSERT_EQ(all.size(), 3) << "the application and both files";
    EXPECT_TRUE(isApplication(all[0]));
    page()->scopes()->setCurrent(1);
    Q_EMIT page()->scopes()->currentChanged(1);
    EXPECT_EQ(page()->filtered().size(), 1);
    EXPECT_EQ(page()->list()->count(), 1);
    page()->scopes()->setCurrent(2);
    Q_EMIT page()->scopes()->currentChanged(2);
    EXPECT_EQ(page()->filtered().size(), 2) << "files and folders";
    EXPECT_EQ(page()->store().text(), QStringLiteral("bericht")) << "a scope starts no new search";
}

// Up and Down step between the hits, onto the control in the same place of the next row.
TEST_F(SearchPaneTest, UpAndDownStepBetweenTheHits)
{
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    typeAndIndex(QStringLiteral("bericht"));
    ASSERT_EQ(page()->list()->count(), 3);
    const auto button = [this](int row, int place) {
        return page()->list()->rowAt(row)->findChildren<QAbstractButton*>().value(place);
    };
    button(0, 1)->setFocus();
    QTest::keyClick(button(0, 1), Qt::Key_Down);
    EXPECT_TRUE(button(1, 1)->hasFocus()) << "the next row's own add button";
    QTest::keyClick(button(1, 1), Qt::Key_Down);
    QTest::keyClick(button(2, 1), Qt::Key_Down);
    EXPECT_TRUE(button(2, 1)->hasFocus()) << "the last row stays";
    QTest::keyClick(button(2, 1), Qt::Key_Up);
    EXPECT_TRUE(button(1, 1)->hasFocus());
}

TEST_F(SearchPaneTest, ReturnOpensTheFirstHitOfTheScopeAndClosesOnSuccess)
{
    QTest::keyClick(page()->field(), Qt::Key_Return);
    EXPECT_TRUE(sim.desktop.calls.isEmpty()) << "nothing to open";
    typeAndIndex(QStringLiteral("bericht"));
    page()->scopes()->setCurrent(2);
    Q_EMIT page()->scopes()->currentChanged(2);
    QTest::keyClick(page()->field(), Qt::Key_Return);
    ASSERT_EQ(sim.desktop.calls.size(), 1);
    EXPECT_EQ(sim.desktop.calls[0].request, SimDesktop::Request::open);
    EXPECT_EQ(sim.desktop.calls[0].urls, QList<QUrl>{page()->filtered().first()});
    EXPECT_EQ(closes, 0) << "not before the desktop says it worked";
    sim.desktop.finishPending();
    EXPECT_EQ(closes, 1);

    sim.desktop.failures.insert(QUrl::fromLocalFile(report).toString(), QStringLiteral("kein Programm"));
    page()->open(QUrl::fromLocalFile(report));
    sim.desktop.finishPending();
    EXPECT_EQ(model->message(), SearchPane::kOpenFailed);
    EXPECT_EQ(closes, 1);
}

TEST_F(SearchPaneTest, RowsAddToTheShelfAndReveal)
{
    typeAndIndex(QStringLiteral("bericht"));
    QWidget* row = page()->list()->rowAt(1);
    ASSERT_NE(row, nullptr);
    const QList<QAbstractButton*> buttons = row->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 3);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(model->message(), SearchPane::kAddedToShelf);
    EXPECT_EQ(model->shelf().files().size(), 1);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(model->message(), SearchPane::kAddedToShelf) << "also when it is there already";
    EXPECT_EQ(model->shelf().files().size(), 1);
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(sim.desktop.calls.last().request, SimDesktop::Request::reveal);
    EXPECT_EQ(closes, 0);
}

TEST_F(SearchPaneTest, EveryVisitStartsAfresh)
{
    typeAndIndex(QStringLiteral("bericht"));
    page()->scopes()->setCurrent(1);
    model->setPage(Page::home);
    model->setPage(Page::search);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->field()->text(), QString());
    EXPECT_EQ(page()->scope(), kScopeAll);
    EXPECT_EQ(page()->statusLabel()->text(), kSearchIdleStatus);
}

} // namespace
