// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Shelf.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "interface/ShelfPage.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Kit.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

TEST(ShelfTexts, HeaderAndNames)
{
    EXPECT_EQ(shelf::filesHeader(0), QStringLiteral("DATEIABLAGE · 0"));
    EXPECT_EQ(shelf::filesHeader(3), QStringLiteral("DATEIABLAGE · 3"));

    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("org.example.Editor.desktop"));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Texteditor\nExec=true\n");
    file.close();
    const QString name = shelf::appName(QUrl::fromLocalFile(entry));
    EXPECT_TRUE(name == QStringLiteral("Texteditor") || name == QStringLiteral("Editor")) << name.toStdString();
    EXPECT_EQ(shelf::appName(QUrl::fromLocalFile(QStringLiteral("/nowhere/Safari.desktop"))), QStringLiteral("Safari"))
        << "without a readable entry, the file name";
}

class ShelfPageTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    int closes = 0;
    std::unique_ptr<RootView> view;
    QUrl first = QUrl::fromLocalFile(QStringLiteral("/tmp/Bericht 1.pdf"));
    QUrl second = QUrl::fromLocalFile(QStringLiteral("/tmp/Foto.png"));

    void SetUp() override
    {
        model->close = [this] { ++closes; };
        view = std::make_unique<RootView>(*model);
        view->resize(620, 466);
        model->setPage(Page::shelf);
        model->setExpanded(true);
        view->show();
    }
    ShelfPage* page() { return view->panelStack()->pageWidget()->findChild<ShelfPage*>(); }
    QList<QAbstractButton*> rowButtons(int row) { return page()->list()->rowAt(row)->findChildren<QAbstractButton*>(); }
};

TEST_F(ShelfPageTest, FavouritesStartAndCollapseAndCanBeRemoved)
{
    ASSERT_NE(page(), nullptr);
    // The default favourites of a first start.
    ASSERT_EQ(page()->appTiles().size(), 3);
    QTest::mouseClick(page()->appTiles()[0], Qt::LeftButton);
    ASSERT_EQ(sim.desktop.calls.size(), 1);
    EXPECT_EQ(sim.desktop.calls[0].request, SimDesktop::Request::launch);
    EXPECT_EQ(sim.desktop.calls[0].entryPath, model->shelf().apps()[0].toLocalFile());
    EXPECT_EQ(closes, 1);

    const QUrl removed = model->shelf().apps()[1];
    model->shelf().remove(removed);
    EXPECT_EQ(page()->appTiles().size(), 2);
    EXPECT_FALSE(suite->stringArray(QStringLiteral("apps"))->contains(removed.toLocalFile()));

    QTest::mouseClick(page()->addTile(), Qt::LeftButton);
    ASSERT_EQ(sim.fileDialogs.openCount(), 1u);
    EXPECT_TRUE(sim.fileDialogs.openRequest(0).appsOnly);
    const QUrl app = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/neu.DESKTOP"));
    sim.fileDialogs.choose(0, {app});
    EXPECT_EQ(page()->appTiles().size(), 3);
    EXPECT_EQ(model->shelf().apps().last(), app);
}

TEST_F(ShelfPageTest, FilesHeaderRowsAndTheirButtons)
{
    EXPECT_EQ(page()->filesHeaderLabel()->text(), QStringLiteral("DATEIABLAGE · 0"));
    EXPECT_FALSE(page()->airDropAllButton()->isEnabled());
    EXPECT_FALSE(page()->emptyState()->isHidden());

    QTest::mouseClick(page()->addFilesButton(), Qt::LeftButton);
    ASSERT_EQ(sim.fileDialogs.openCount(), 1u);
    const FileDialogRequest request = sim.fileDialogs.openRequest(0);
    EXPECT_TRUE(request.multipleSelection && request.files && request.folders && !request.appsOnly);
    const QUrl bundle = QUrl::fromLocalFile(QStringLiteral("/opt/x/Spiel.desktop"));
    sim.fileDialogs.choose(0, {first, second, bundle});
    EXPECT_EQ(page()->filesHeaderLabel()->text(), QStringLiteral("DATEIABLAGE · 2"));
    EXPECT_TRUE(page()->airDropAllButton()->isEnabled());
    EXPECT_TRUE(page()->emptyState()->isHidden());
    EXPECT_TRUE(model->shelf().apps().contains(bundle)) << "an application goes to the favourites";
    EXPECT_EQ(page()->list()->count(), 2);
    EXPECT_EQ(page()->list()->rowAt(0)->findChildren<QLabel*>().last()->text(), QStringLiteral("Bericht 1.pdf"));

    // Reveal keeps the panel open; the xmark removes the file from the shelf only.
    const QList<QAbstractButton*> buttons = rowButtons(0);
    ASSERT_EQ(buttons.size(), 3);
    for (QAbstractButton* b : buttons) {
        EXPECT_EQ(b->accessibleDescription(), QStringLiteral("Bericht 1.pdf")) << "heard with the file";
        EXPECT_TRUE(b->toolTip().isEmpty()) << "no help text";
    }
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    ASSERT_FALSE(sim.desktop.calls.isEmpty());
    EXPECT_EQ(sim.desktop.calls.last().request, SimDesktop::Request::reveal);
    EXPECT_EQ(sim.desktop.calls.last().urls, QList<QUrl>{first});
    EXPECT_EQ(closes, 0);
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(model->shelf().files(), QList<QUrl>{second});
    EXPECT_EQ(suite->stringArray(QStringLiteral("files")), QStringList{QStringLiteral("/tmp/Foto.png")});
    EXPECT_EQ(page()->filesHeaderLabel()->text(), QStringLiteral("DATEIABLAGE · 1"));
}

// The box of the pixels an image holds that are not transparent.
QRect drawnBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

QIcon squareIcon(int size, const QColor& colour)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return QIcon(QPixmap::fromImage(image));
}

// Icon themes offer some applications' icons only small: every favourite fills the same box.
TEST_F(ShelfPageTest, FavouritesOfSmallAndLargeIconsFillTheSameBox)
{
    const QString small = QStringLiteral("/usr/share/applications/klein.desktop");
    const QString large = QStringLiteral("/usr/share/applications/gross.desktop");
    sim.desktop.icons.insert(small, squareIcon(16, Qt::red));
    sim.desktop.icons.insert(large, squareIcon(128, Qt::blue));
    model->shelf().setApps({QUrl::fromLocalFile(small), QUrl::fromLocalFile(large)});
    ASSERT_EQ(page()->appTiles().size(), 2);
    QList<QRect> boxes;
    for (QAbstractButton* tile : page()->appTiles()) {
        QImage image(tile->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        tile->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        boxes.append(drawnBox(image));
    }
    EXPECT_EQ(boxes[0], QRect(0, 0, 35, 35));
    EXPECT_EQ(boxes[1], QRect(0, 0, 35, 35));
}

// A long name is cut with "…" and ends before the row's buttons, in every layout's width.
TEST_F(ShelfPageTest, ALongFileNameEndsInAnEllipsisBeforeTheButtons)
{
    const QString name = QStringLiteral("Vertrag_Mietwohnung_Köln_Ehrenfeld_unterschrieben_und_gegengezeichnet.pdf");
    model->addFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/") + name)});
    for (const int width : {520, 620, 800}) {
        view->resize(width, 466);
        QCoreApplication::processEvents();
        QWidget* row = page()->list()->rowAt(0);
        ASSERT_NE(row, nullptr);
        auto* label = row->findChild<kit::ElidedLabel*>();
        ASSERT_NE(label, nullptr) << "the name is not cut with an ellipsis";
        EXPECT_EQ(label->text(), name);
        const bool fits = label->fontMetrics().horizontalAdvance(name) <= label->width();
        EXPECT_TRUE(width == 800 || !fits) << "the name fits at width " << width;
        EXPECT_EQ(label->shownText().endsWith(QStringLiteral("…")), !fits) << label->shownText().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()), label->width());
        const QList<QAbstractButton*> buttons = rowButtons(0);
        ASSERT_FALSE(buttons.isEmpty());
        EXPECT_LT(label->geometry().right(), buttons.first()->geometry().left()) << "at width " << width;
    }
}

TEST_F(ShelfPageTest, AirDropAndDragOut)
{
    model->addFiles({first, second});
    sim.sharing.isAvailable = false;
    QTest::mouseClick(page()->airDropAllButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("AirDrop ist für diese Auswahl nicht verfügbar."));
    QTest::mouseClick(rowButtons(1)[1], Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("AirDrop ist für diese Auswahl nicht verfügbar."));

    std::unique_ptr<QMimeData> drag(ShelfPage::dragData(second));
    EXPECT_EQ(drag->urls(), QList<QUrl>{second});
    EXPECT_EQ(model->shelf().files().size(), 2) << "dragging out keeps the entry";
}

} // namespace
