// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Shelf.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"

#include "interface/RootView.h"
#include "productivity/Productivity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

using namespace kestrum;
using namespace kestrum::test;

namespace {

TEST(RootViewFace, FollowsIntroExpandedPageAndMini)
{
    using F = RootView::Face;
    struct Case {
        bool intro, expanded;
        Page page;
        bool mini;
        F face;
    };
    const Case cases[] = {
        {true, true, Page::home, true, F::intro},
        {true, false, Page::home, false, F::intro},
        {false, false, Page::onboarding, true, F::collapsed},
        {false, true, Page::onboarding, true, F::onboarding},
        {false, true, Page::home, true, F::mini},
        {false, true, Page::clipboard, true, F::full},
        {false, true, Page::home, false, F::full},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootView::faceFor(c.intro, c.expanded, c.page, c.mini), c.face)
            << c.intro << c.expanded << rawValue(c.page).toStdString() << c.mini;
}

TEST(RootViewShape, SquareTopRoundedBottom)
{
    const QPainterPath path = RootView::shape(QSizeF(620, 378), RootView::bottomRadius(true));
    EXPECT_TRUE(path.contains(QPointF(0.5, 0.5))) << "top corners are square";
    EXPECT_TRUE(path.contains(QPointF(619.5, 0.5)));
    EXPECT_FALSE(path.contains(QPointF(1, 377))) << "bottom corners are rounded";
    EXPECT_FALSE(path.contains(QPointF(619, 377)));
    EXPECT_TRUE(path.contains(QPointF(28, 370)));
    EXPECT_EQ(RootView::bottomRadius(false), 16.0);
    // A radius larger than the shape allows never folds the outline over.
    EXPECT_TRUE(RootView::shape(QSizeF(20, 10), 28).boundingRect().width() <= 20.0);
}

class RootViewTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    std::vector<std::optional<Page>> shown;
    int resizes = 0;

    void SetUp() override
    {
        model->show = [this](std::optional<Page> p) { shown.push_back(p); };
        model->resize = [this] { ++resizes; };
    }
};

TEST_F(RootViewTest, ClickOnTheClosedNotchOpensWithoutAPage)
{
    RootView view(*model);
    view.resize(160, 24);
    view.show();
    ASSERT_EQ(view.face(), RootView::Face::collapsed);
    QWidget* target = view.childAt(80, 12);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), std::nullopt);
}

TEST_F(RootViewTest, FacesChangeWithTheModel)
{
    RootView view(*model);
    model->setExpanded(true);
    EXPECT_EQ(view.face(), RootView::Face::full);
    model->setPage(Page::onboarding);
    EXPECT_EQ(view.face(), RootView::Face::onboarding);
    model->setIntroActive(true);
    EXPECT_EQ(view.face(), RootView::Face::intro);
}

// The desktop must not show through a rounded corner where the wing meets the closed notch.
TEST_F(RootViewTest, TheWingBesideSquaresOnlyTheClosedNotchsBottomLeftCorner)
{
    RootView view(*model);
    view.resize(160, 24);
    int changes = 0;
    QObject::connect(&view, &RootView::shapeChanged, [&changes] { ++changes; });
    const QPointF bottomLeft(0.5, 23.5), bottomRight(159.5, 23.5);
    EXPECT_FALSE(view.currentShape().contains(bottomLeft));

    view.setWingBeside(true);
    EXPECT_EQ(changes, 1) << "the mask follows the new outline";
    EXPECT_TRUE(view.currentShape().contains(bottomLeft));
    EXPECT_FALSE(view.currentShape().contains(bottomRight));
    view.setWingBeside(true);
    EXPECT_EQ(changes, 1);

    // The open panel keeps its round corners; a wing never stands beside it for long.
    model->setExpanded(true);
    view.resize(620, 378);
    EXPECT_FALSE(view.currentShape().contains(QPointF(0.5, 377.5)));
    model->setExpanded(false);
    view.resize(160, 24);
    view.setWingBeside(false);
    EXPECT_FALSE(view.currentShape().contains(bottomLeft));
}

TEST_F(RootViewTest, MiniModeChangeAsksForANewSize)
{
    RootView view(*model);
    const int before = resizes;
    model->productivity().setMini(true);
    EXPECT_EQ(resizes, before + 1);
    model->setExpanded(true);
    EXPECT_EQ(view.face(), RootView::Face::mini);
}

TEST_F(RootViewTest, DroppedFilesOpenTheShelfAndAreAddedOnce)
{
    RootView view(*model);
    view.resize(160, 24);
    QMimeData mime;
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
    const QUrl app = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/x.desktop"));
    mime.setUrls({file, app, file, QUrl(QStringLiteral("https://example.org/"))});

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.targeted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_FALSE(view.targeted());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), std::optional<Page>(Page::shelf));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->shelf().files(), QList<QUrl>{file});
    EXPECT_TRUE(model->shelf().apps().contains(app));
    EXPECT_EQ(suite->stringArray(QStringLiteral("files")), QStringList{QStringLiteral("/tmp/a.txt")});
}

TEST_F(RootViewTest, DragsWithoutFilesAreRefused)
{
    RootView view(*model);
    QMimeData mime;
    mime.setText(QStringLiteral("nur Text"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(view.targeted());
}

} // namespace
