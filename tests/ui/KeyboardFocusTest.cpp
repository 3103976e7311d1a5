// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ArrowKeys.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/SymbolButton.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using kit::KeyboardFocus;

namespace {

// A window whose Tab order is the kit's, as the panel's root view has it.
class Root : public QWidget {
public:
    Root() { KeyboardFocus::install(this); }

protected:
    bool focusNextPrevChild(bool next) override { return KeyboardFocus::moveFocus(this, next); }
};

QAbstractButton* button(const QString& name, QWidget* parent, const QRect& at)
{
    auto* b = new kit::PushButton(name, 11, parent);
    b->setAccessibleName(name);
    b->setGeometry(at);
    return b;
}

QStringList names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (QWidget* w : widgets)
        out << w->accessibleName();
    return out;
}

void activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Activation gives the keyboard to the first widget Qt knows of; the tests start from none.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

QString focusedName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->accessibleName() : QStringLiteral("(none)");
}

// Widgets made in an order unlike the one on screen: Tab must follow the screen.
class ReadingOrderTest : public ::testing::Test {
protected:
    Root root;
    QScrollArea* area = nullptr;
    QWidget* far = nullptr;

    void SetUp() override
    {
        root.resize(300, 300);
        // A toolbar made right to left, a little off the same line as a taller field.
        button(QStringLiteral("Schließen"), &root, {250, 4, 24, 24});
        button(QStringLiteral("Pin"), &root, {220, 6, 24, 20});
        auto* field = new QLineEdit(&root);
        field->setAccessibleName(QStringLiteral("Suche"));
        field->setGeometry(0, 0, 200, 30);
        // Two cards side by side: each card's controls together, the left card first.
        auto* right = new QWidget(&root);
        right->setGeometry(150, 40, 140, 100);
        auto* left = new QWidget(&root);
        left->setGeometry(0, 40, 140, 100);
        button(QStringLiteral("Rechts unten"), right, {10, 60, 80, 24});
        button(QStringLiteral("Rechts oben"), right, {10, 10, 80, 24});
        button(QStringLiteral("Links oben"), left, {10, 10, 80, 24});
        button(QStringLiteral("Links unten"), left, {10, 60, 80, 24});
        // Never reached: hidden, disabled, or a control that takes no keyboard.
        button(QStringLiteral("Versteckt"), &root, {0, 150, 80, 24})->hide();
        button(QStringLiteral("Aus"), &root, {100, 150, 80, 24})->setEnabled(false);
        auto* label = new QWidget(&root);
        label->setAccessibleName(QStringLiteral("Fläche"));
        label->setGeometry(200, 150, 80, 24);
        // A scroll area is passed through to the controls it holds.
        area = new QScrollArea(&root);
        area->setGeometry(0, 190, 300, 100);
        auto* content = new QWidget;
        content->resize(280, 400);
        button(QStringLiteral("Erste Zeile"), content, {0, 0, 80, 24});
        far = button(QStringLiteral("Letzte Zeile"), content, {0, 370, 80, 24});
        area->setWidget(content);
        activate(root);
    }
};

const QStringList kOrder{"Suche", "Pin", "Schließen", "Links oben", "Links unten", "Rechts oben", "Rechts unten",
    "Erste Zeile", "Letzte Zeile"};

TEST_F(ReadingOrderTest, ControlsGoTopToBottomLeftToRightContainersTogether)
{
    EXPECT_EQ(names(KeyboardFocus::readingOrder(&root)), kOrder);
}

// A short button centred beside a taller picture starts at the picture's middle: still its line.
TEST(ReadingOrderLines, AShortControlBesideATallerPictureStaysOnItsLine)
{
    Root root;
    root.resize(300, 60);
    (new QWidget(&root))->setGeometry(0, 12, 24, 24);
    button(QStringLiteral("Rechts"), &root, {200, 20, 24, 24});
    button(QStringLiteral("Links"), &root, {100, 24, 54, 16});
    activate(root);
    EXPECT_EQ(names(KeyboardFocus::readingOrder(&root)), (QStringList{"Links", "Rechts"}));
}

// A control that hides while it has the keyboard hands it on to the control after it, not to the
// first one of the window.
TEST(ReadingOrderLines, AControlThatHidesHandsTheKeyboardToTheNextOne)
{
    Root root;
    root.resize(300, 60);
    button(QStringLiteral("Erster"), &root, {0, 0, 80, 24});
    QAbstractButton* middle = button(QStringLiteral("Mitte"), &root, {100, 0, 80, 24});
    button(QStringLiteral("Letzter"), &root, {200, 0, 80, 24});
    activate(root);
    KeyboardFocus::focusControl(middle, Qt::TabFocusReason);
    middle->hide();
    EXPECT_EQ(focusedName(), QStringLiteral("Letzter"));
    // The last one goes back to its neighbour, not round to the first.
    middle->show();
    QApplication::focusWidget()->setEnabled(false);
    EXPECT_EQ(focusedName(), QStringLiteral("Mitte"));
}

// A field that tells whether a change of its selection came while it took the keyboard.
class WatchedField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool takingFocus = false;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        takingFocus = true;
        QLineEdit::focusInEvent(event);
        takingFocus = false;
    }
};

// Tab into a field selects its text, as Qt's own Tab does, but only once the field has the
// keyboard: a caret move inside its focus-in reaches a screen reader before the focus does, and
// Orca then keeps silent about the field.
TEST(ReadingOrderLines, TabIntoAFieldSelectsItsTextOnceItHasTheKeyboard)
{
    Root root;
    root.resize(300, 60);
    button(QStringLiteral("Davor"), &root, {0, 0, 80, 24});
    auto* field = new WatchedField(QStringLiteral("Köln"), &root);
    field->setGeometry(100, 0, 100, 24);
    field->deselect();
    activate(root);
    QList<bool> duringFocusIn;
    QObject::connect(field, &QLineEdit::selectionChanged, field, [&] { duringFocusIn << field->takingFocus; });
    KeyboardFocus::focusControl(root.findChild<QAbstractButton*>(), Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("Köln"));
    EXPECT_EQ(duringFocusIn, QList<bool>{false});
}

TEST_F(ReadingOrderTest, TabAndShiftTabWalkTheOrderAndGoRound)
{
    QStringList forward;
    for (qsizetype i = 0; i <= kOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &root, Qt::Key_Tab);
        forward << focusedName();
    }
    EXPECT_EQ(forward, kOrder + QStringList{kOrder.first()});

    QStringList backward;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        backward << focusedName();
        if (i == 0)
            EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the last row was scrolled into view";
    }
    EXPECT_EQ(backward, (QStringList{"Letzte Zeile", "Erste Zeile", "Rechts unten"}));
}

TEST_F(ReadingOrderTest, TabFromAWidgetOffTheOrderGoesOnFromWhereItStands)
{
    // A click can focus what Tab passes over, here the scroll area itself.
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("Erste Zeile"));
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("Rechts unten"));
}

QRgb edgePixel(QWidget* w)
{
    return w->grab().toImage().pixel(1, w->height() / 2);
}

TEST(KeyboardFocus, TheFocusedControlShowsARingInTheAccentAndActsOnReturnAndSpace)
{
    Root root;
    root.resize(200, 60);
    kit::applyDarkStyle(&root);
    auto* one = new kit::SymbolButton(QStringLiteral("pin"), QStringLiteral("Eins"), &root);
    one->move(10, 10);
    auto* two = new kit::SymbolButton(QStringLiteral("pin"), QStringLiteral("Zwei"), &root);
    two->move(50, 10);
    activate(root);
    EXPECT_EQ(one->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    QTest::keyClick(&root, Qt::Key_Tab);
    ASSERT_TRUE(one->hasFocus());
    EXPECT_EQ(QColor(edgePixel(one)).rgb(), kit::accent().rgb()) << "ring on the focused control";
    EXPECT_NE(QColor(edgePixel(two)).rgb(), kit::accent().rgb()) << "no ring on the others";

    const std::pair<Qt::Key, const char*> keys[]
        = {{Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}, {Qt::Key_Space, "Space"}};
    for (const auto& [key, what] : keys) {
        QSignalSpy clicked(one, &QAbstractButton::clicked);
        QTest::keyClick(one, key);
        EXPECT_EQ(clicked.count(), 1) << what;
    }
    QSignalSpy clicked(one, &QAbstractButton::clicked);
    QTest::keyClick(one, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 0) << "Return with a modifier is not a press";

    QTest::keyClick(one, Qt::Key_Tab);
    ASSERT_TRUE(two->hasFocus());
    EXPECT_NE(QColor(edgePixel(one)).rgb(), kit::accent().rgb()) << "the ring goes with the focus";
}

TEST(ArrowKeys, MoveWithinARowOrAGridAndStepOverWhatCannotTakeTheKeyboard)
{
    Root root;
    root.resize(400, 100);
    auto* grid = new QWidget(&root);
    QList<QWidget*> members;
    for (int i = 0; i < 6; ++i) {
        auto* chip = new kit::Capsule(QString::number(i), grid);
        chip->setAccessibleName(QString::number(i));
        chip->setGeometry((i % 3) * 60, (i / 3) * 30, 50, 24);
        members << chip;
    }
    members[2]->setEnabled(false);
    QList<QWidget*> rowMembers = members.mid(0, 4);
    auto* rowKeys = kit::ArrowKeys::row(rowMembers, &root);
    activate(root);

    struct Case {
        int from;
        Qt::Key key;
        QString to;
    };
    const Case rowCases[] = {
        {0, Qt::Key_Right, "1"},
        {1, Qt::Key_Right, "3"}, // 2 is disabled
        {3, Qt::Key_Right, "0"}, // round at the end
        {0, Qt::Key_Left, "3"},
        {1, Qt::Key_Down, "3"},
        {0, Qt::Key_Up, "3"},
    };
    for (const Case& c : rowCases) {
        members[c.from]->setFocus();
        QTest::keyClick(members[c.from], c.key);
        EXPECT_EQ(focusedName(), c.to) << "row from " << c.from << " key " << c.key;
    }
    delete rowKeys;

    new kit::ArrowKeys(members, 3, &root);
    const Case gridCases[] = {
        {1, Qt::Key_Down, "4"},
        {4, Qt::Key_Down, "4"}, // the last line: stays
        {4, Qt::Key_Up, "1"},
        {0, Qt::Key_Up, "0"},
        {5, Qt::Key_Right, "0"},
        {3, Qt::Key_Left, "1"}, // 2 is disabled
    };
    for (const Case& c : gridCases) {
        members[c.from]->setFocus();
        QTest::keyClick(members[c.from], c.key);
        EXPECT_EQ(focusedName(), c.to) << "grid from " << c.from << " key " << c.key;
    }
}

TEST(SegmentedControl, TheChosenSegmentIsHeardSelectedAndArrowsMoveAmongThem)
{
    Root root;
    root.resize(300, 40);
    auto* picker = new kit::SegmentedControl({QStringLiteral("Menüleiste"), QStringLiteral("Ansicht"),
                                                 QStringLiteral("Bedienung")},
        &root);
    picker->setGeometry(0, 0, 300, 30);
    picker->setCurrent(1);
    activate(root);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* segment = QAccessible::queryAccessibleInterface(picker->segment(i));
        const bool chosen = i == 1;
        EXPECT_EQ(segment->state().checked, chosen) << i;
        EXPECT_EQ(segment->state().selected, chosen) << i;
        EXPECT_EQ(segment->text(QAccessible::Description), chosen ? QStringLiteral("Ausgewählt") : QString()) << i;
    }
    kit::KeyboardFocus::focusControl(picker->segment(2), Qt::TabFocusReason);
    ASSERT_TRUE(picker->segment(2)->hasFocus());
    QTest::keyClick(picker->segment(2), Qt::Key_Right);
    EXPECT_EQ(focusedName(), QStringLiteral("Menüleiste"));
    QSignalSpy changed(picker, &kit::SegmentedControl::currentChanged);
    QTest::keyClick(picker->segment(0), Qt::Key_Space);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(picker->current(), 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picker->segment(0))->text(QAccessible::Description),
        QStringLiteral("Ausgewählt"));
}

TEST(LazyList, UpAndDownGoToTheSameControlOfTheNextRowAndAResetKeepsThePlace)
{
    Root root;
    root.resize(300, 200);
    auto* list = new kit::LazyList(&root, 4);
    list->setGeometry(0, 0, 300, 200);
    const auto make = [](int i) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        for (const char* part : {"Text", "Pin"}) {
            auto* b = new kit::PushButton(QString::fromLatin1(part), 11, row);
            b->setAccessibleName(QStringLiteral("%1 %2").arg(QString::fromLatin1(part)).arg(i));
            layout->addWidget(b);
        }
        return row;
    };
    list->reset(kit::LazyList::kBatch + 5, make);
    activate(root);

    QTest::keyClick(&root, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("Pin 0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focusedName(), QStringLiteral("Pin 0")) << "the first row: stays";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedName(), QStringLiteral("Pin 1"));

    // The rows are made anew (a pin, a new copy): the keyboard stays at the same place.
    list->reset(list->count(), make);
    EXPECT_EQ(focusedName(), QStringLiteral("Pin 1"));
    list->reset(1, make);
    EXPECT_EQ(focusedName(), QStringLiteral("Pin 0")) << "fewer rows: the last one";

    // Down past the rows built so far builds the next batch.
    list->reset(kit::LazyList::kBatch + 5, make);
    QWidget* last = list->rowAt(kit::LazyList::kBatch - 1)->findChildren<QAbstractButton*>().value(0);
    ASSERT_NE(last, nullptr);
    kit::KeyboardFocus::focusControl(last, Qt::OtherFocusReason);
    QTest::keyClick(last, Qt::Key_Down);
    EXPECT_EQ(focusedName(), QStringLiteral("Text %1").arg(kit::LazyList::kBatch));
}

// When the last row goes with the keyboard on it (deleted, filtered away), the keyboard goes to
// the list's field, else to the control before the list; never to nothing.
TEST(LazyList, AListEmptiedUnderTheKeyboardHandsItBack)
{
    for (const bool withEntry : {true, false}) {
        SCOPED_TRACE(withEntry ? "with a field" : "without a field");
        Root root;
        root.resize(300, 240);
        button(QStringLiteral("Davor"), &root, {0, 0, 80, 24});
        auto* field = new QLineEdit(&root);
        field->setAccessibleName(QStringLiteral("Feld"));
        field->setGeometry(100, 0, 100, 24);
        auto* list = new kit::LazyList(&root, 4);
        list->setGeometry(0, 40, 300, 200);
        if (withEntry)
            list->setEntry(field);
        else
            field->hide();
        const auto make = [](int i) {
            auto* row = new QWidget;
            (new QHBoxLayout(row))->addWidget(button(QStringLiteral("Zeile %1").arg(i), row, {}));
            return row;
        };
        list->reset(2, make);
        activate(root);
        kit::KeyboardFocus::focusControl(list->rowAt(1)->findChild<QAbstractButton*>(), Qt::TabFocusReason);
        list->reset(0, make);
        EXPECT_EQ(focusedName(), withEntry ? QStringLiteral("Feld") : QStringLiteral("Davor"));
    }
}

} // namespace
