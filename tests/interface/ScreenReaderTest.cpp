// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads of the panel, checked on its accessible tree without a display.
#include "core/MenuCommands.h"
#include "core/Preferences.h"
#include "interface/HistoryPage.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "media/MediaPlayback.h"
#include "menubar/MenuBarApps.h"
#include "productivity/Productivity.h"
#include "setup/OnboardingState.h"
#include "setup/ui/OnboardingPane.h"
#include "setup/ui/SettingsPane.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"
#include "weather/ui/WeatherHeader.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// The roles that reach AT-SPI as a window (frame, window, dialog, alert): a screen reader takes
// each for a top-level window of its own and drops focus events inside one that is not active.
bool windowRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Window:
    case QAccessible::Border:
    case QAccessible::Dialog:
    case QAccessible::HelpBalloon:
    case QAccessible::Assistant:
    case QAccessible::AlertMessage:
        return true;
    default:
        return false;
    }
}

// Every element below `iface` with a window role, each as the path of its classes.
void windowRolesBelow(QAccessibleInterface* iface, const QString& path, QStringList& found)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child)
            continue;
        const QObject* object = child->object();
        const QString here = path + QLatin1Char('/')
            + (object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"));
        if (windowRole(child->role()))
            found << here;
        windowRolesBelow(child, here, found);
    }
}

class ScreenReaderTest : public ::testing::Test, public ModelFixture {
public:
    std::unique_ptr<Model> model = make();
    std::unique_ptr<RootView> view;

    void SetUp() override
    {
        for (const char* text : {"Termin am Freitag", "https://example.org/a&b"}) {
            board->externalCopy(QString::fromUtf8(text));
            model->pollClipboard();
        }
        model->setTrusted(true);
        model->menuCommands().setCommands({{QUuid::createUuid(), QStringLiteral("Ablage › Neu"), QStringLiteral("⌘ N"), 1, 42, true},
            {QUuid::createUuid(), QStringLiteral("Bearbeiten › Kopieren"), QStringLiteral("⌘ C"), 1, 43, true}});
        const QString file = folder.path() + QStringLiteral("/Bericht & Plan.txt");
        QFile(file).open(QIODevice::WriteOnly);
        model->addFiles({QUrl::fromLocalFile(file)});
        model->productivity().addNote(QStringLiteral("Einkaufen"));
        model->addNotice(QStringLiteral("Kopiert"), QStringLiteral("Text & Bild"));
    }

    void open(Page page)
    {
        view = std::make_unique<RootView>(*model);
        view->resize(620, 466);
        model->setPage(page);
        model->setExpanded(true);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    QStringList windowRoles() const
    {
        QStringList found;
        windowRolesBelow(QAccessible::queryAccessibleInterface(view.get()), QStringLiteral("RootView"), found);
        return found;
    }
};

TEST_F(ScreenReaderTest, NoElementBelowThePanelIsAWindow)
{
    for (const Page page : {Page::home, Page::search, Page::shelf, Page::clipboard, Page::notes, Page::workspaces,
             Page::commands, Page::events, Page::settings, Page::weather, Page::capture, Page::menuApps}) {
        open(page);
        EXPECT_EQ(windowRoles(), QStringList()) << rawValue(page).toStdString();
    }
    for (const QString& section : SettingsPane::kSections) {
        model->setSettingsSection(section);
        open(Page::settings);
        EXPECT_EQ(windowRoles(), QStringList()) << section.toStdString();
    }
    model->onboarding().begin(true);
    open(Page::onboarding);
    for (int step = 0; step <= OnboardingState::kLastStep; ++step) {
        model->onboarding().setStep(step);
        EXPECT_EQ(windowRoles(), QStringList()) << "onboarding step " << step;
    }
    model->onboarding().finish();
    model->productivity().setMini(true);
    open(Page::home);
    EXPECT_EQ(windowRoles(), QStringList()) << "mini";
}

// A help text or a text from outside is shown and heard as it stands, whatever it holds.
TEST(ScreenReaderTexts, TooltipsAndDescriptionsArePlain)
{
    const QString texts[] = {
        QStringLiteral("Screenshot, Bildschirmaufnahme & Kameraspiegel"),
        QStringLiteral("Rock & Roll <Live>"),
        QStringLiteral("<b>fett</b>"),
        QStringLiteral("a < b > c"),
        QStringLiteral("Tom &amp; Jerry"),
        QStringLiteral("zwei\nZeilen & mehr <i>"),
    };
    for (const QString& text : texts) {
        QWidget help;
        kit::setHelp(&help, text);
        QWidget tip;
        kit::setToolTipText(&tip, text);
        for (QWidget* w : {&help, &tip}) {
            EXPECT_EQ(shownToolTip(w->toolTip()), text);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description), text);
        }
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&help)->text(QAccessible::Name), text);
    }
}

TEST_F(ScreenReaderTest, HelpTextsAndSongsAreHeardAsTheyStand)
{
    model->mediaPlayback().setSong(QStringLiteral("Salt & Pepper"));
    model->mediaPlayback().setArtist(QStringLiteral("<Band>"));
    open(Page::home);
    QStringList descriptions;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        const QString d = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
        if (d.contains(QLatin1Char('&')) || d.contains(QLatin1Char('<')))
            descriptions << d;
    }
    descriptions.sort();
    EXPECT_EQ(descriptions,
        QStringList(
            {QStringLiteral("<Band>"), QStringLiteral("Ort & Wetter · Standort verwenden oder eine Stadt auswählen."),
                QStringLiteral("Salt & Pepper"), QStringLiteral("Screenshot, Bildschirmaufnahme & Kameraspiegel")}));
}

// The current tab is heard as the selected one; the others say nothing of it.
TEST_F(ScreenReaderTest, TheCurrentTabSaysItIsSelected)
{
    open(Page::clipboard);
    const auto heard = [this] {
        QStringList out;
        for (kit::TabButton* tab : view->panelStack()->tabs()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tab);
            out << iface->text(QAccessible::Name)
                    + (iface->state().selected ? QStringLiteral(" [selected]") : QString()) + QLatin1Char(':')
                    + iface->text(QAccessible::Description);
        }
        return out;
    };
    EXPECT_EQ(heard(),
        QStringList({QStringLiteral("Übersicht:"), QStringLiteral("Suche:"), QStringLiteral("Ablage:"),
            QStringLiteral("Verlauf [selected]:Ausgewählt"), QStringLiteral("Notizen:"), QStringLiteral("Bereiche:"),
            QStringLiteral("Befehle:")}));
    view->panelStack()->tabs().at(4)->click();
    EXPECT_EQ(heard().at(3), QStringLiteral("Verlauf:"));
    EXPECT_EQ(heard().at(4), QStringLiteral("Notizen [selected]:Ausgewählt"));
}

// The first element under `root` with this role whose name or description is `text`.
QAccessibleInterface* element(QWidget* root, QAccessible::Role role, const QString& text)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (iface && iface->role() == role
            && (iface->text(QAccessible::Name) == text || iface->text(QAccessible::Description) == text))
            return iface;
    }
    return nullptr;
}

// A pop-up of choices is heard by its current choice and its title; a slider by the value its
// position stands for, in the unit its text shows.
TEST_F(ScreenReaderTest, PopUpsAndSlidersAreHeardWithTheirValues)
{
    model->setSettingsSection(QStringLiteral("Bedienung"));
    open(Page::settings);
    struct Choice {
        QString title, value;
    };
    for (const Choice& c : {Choice{QStringLiteral("Copy-Verlauf"), QStringLiteral("⌃ V")},
             Choice{QStringLiteral("Einblenden für"), QStringLiteral("3 Sekunden")}}) {
        QAccessibleInterface* box = element(view.get(), QAccessible::ComboBox, c.title);
        ASSERT_NE(box, nullptr) << c.title.toStdString();
        EXPECT_EQ(box->text(QAccessible::Description), c.title);
        EXPECT_EQ(box->text(QAccessible::Value), c.value);
    }
    struct Slider {
        QString name;
        double value, minimum, maximum;
    };
    for (const Slider& s :
        {Slider{QStringLiteral("Öffnen nach"), 0.0, 0.0, 0.8}, Slider{QStringLiteral("Schließen nach"), 0.5, 0.2, 1.5},
            Slider{QStringLiteral("Command halten"), 0.8, 0.5, 2.0}}) {
        SCOPED_TRACE(s.name.toStdString());
        QAccessibleInterface* slider = element(view.get(), QAccessible::Slider, s.name);
        ASSERT_NE(slider, nullptr);
        QAccessibleValueInterface* value = slider->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), s.value);
        EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), s.minimum);
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), s.maximum);
        EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 0.05);
    }
    // Assistive input sets a value in seconds too, and the preference follows.
    element(view.get(), QAccessible::Slider, QStringLiteral("Command halten"))->valueInterface()->setCurrentValue(1.25);
    EXPECT_DOUBLE_EQ(model->preferences().values().commandDelay, 1.25);
}

// The pins are heard as what they are, on or off; a clip pinned by keys keeps the keyboard on its
// own pin when it moves to the top.
TEST_F(ScreenReaderTest, PinsAreHeardOnOrOffAndTheKeyboardFollowsAPinnedClip)
{
    open(Page::clipboard);
    const auto heard = [](QWidget* w) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        return std::pair{iface->role(), iface->state().checked != 0};
    };
    QWidget* panelPin = view->panelStack()->pinButton();
    EXPECT_EQ(heard(panelPin), std::pair(QAccessible::CheckBox, false));
    kit::KeyboardFocus::focusControl(panelPin, Qt::TabFocusReason);
    QTest::keyClick(panelPin, Qt::Key_Space);
    EXPECT_TRUE(model->panelPinned());
    EXPECT_EQ(heard(panelPin), std::pair(QAccessible::CheckBox, true));

    auto* history = view->panelStack()->pageWidget()->findChild<HistoryPage*>();
    ASSERT_EQ(history->shown().size(), 2);
    ASSERT_EQ(history->shown()[1].text, QStringLiteral("Termin am Freitag"));
    const auto pinOf
        = [history](int row) { return history->list()->rowAt(row)->findChildren<kit::SymbolButton*>().value(0); };
    kit::KeyboardFocus::focusControl(pinOf(1), Qt::TabFocusReason);
    QTest::keyClick(pinOf(1), Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(history->shown()[0].text, QStringLiteral("Termin am Freitag")) << "pinned to the top";
    EXPECT_EQ(QApplication::focusWidget(), pinOf(0)) << "the keyboard went along";
    EXPECT_EQ(heard(pinOf(0)), std::pair(QAccessible::CheckBox, true));
    EXPECT_EQ(heard(pinOf(1)), std::pair(QAccessible::CheckBox, false));
}

// Where a widget draws anything but the ring, in its own coordinates.
QRect inkOf(QWidget* w)
{
    w->clearFocus();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 40)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The keyboard's ring goes round what a control shows, neither over its glyphs nor far around
// them: a text button keeps room for it, the weather header is as wide as its content.
TEST_F(ScreenReaderTest, TheRingGoesRoundWhatAControlShows)
{
    model->onboarding().begin(true);
    open(Page::onboarding);
    QWidget* skip = view->findChild<OnboardingPane*>()->skipButton();
    const QRect glyphs = inkOf(skip);
    ASSERT_FALSE(glyphs.isEmpty());
    // The ring is two pixels wide, one in from the edge.
    EXPECT_GE(glyphs.left(), 3);
    EXPECT_LE(glyphs.right(), skip->width() - 4);
    EXPECT_GE(glyphs.top(), 1);

    model->onboarding().finish();
    open(Page::home);
    auto* header = view->statusRow()->findChild<WeatherHeader*>();
    const QRect content = inkOf(header);
    ASSERT_FALSE(content.isEmpty());
    EXPECT_LE(header->width() - content.right(), kit::KeyboardFocus::kRingRoomX + 3) << "no pill past the text";
    EXPECT_GE(content.left(), 3);
}

QString focusedName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : QStringLiteral("(nothing)");
}

void pressByAction(QWidget* w)
{
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(w)->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// After a page switch the keyboard is where the user was: on the tab pressed, else on the new
// page's first control; never thrown back to the top of the panel, never lost.
TEST_F(ScreenReaderTest, TheKeyboardStaysWhereTheUserWasAcrossAPageSwitch)
{
    using Step = std::function<void(ScreenReaderTest&)>;
    struct Case {
        const char* name;
        std::function<QWidget*(ScreenReaderTest&)> start;
        Step act;
        QString expected;
    };
    const auto field
        = [](ScreenReaderTest& t) -> QWidget* { return t.view->panelStack()->pageWidget()->findChild<QLineEdit*>(); };
    const auto pin = [](ScreenReaderTest& t) -> QWidget* { return t.view->panelStack()->pinButton(); };
    const auto tab = [](Page page) {
        return [page](ScreenReaderTest& t) -> QWidget* { return t.view->panelStack()->tabFor(page); };
    };
    const Case cases[] = {
        {"a tab's action, from the page", field, [tab](ScreenReaderTest& t) { pressByAction(tab(Page::notes)(t)); },
            QStringLiteral("Notizen")},
        {"a tab's action, from the toolbar", pin, [tab](ScreenReaderTest& t) { pressByAction(tab(Page::notes)(t)); },
            QStringLiteral("Notizen")},
        {"a click on a tab, from the page", field,
            [tab](ScreenReaderTest& t) { QTest::mouseClick(tab(Page::shelf)(t), Qt::LeftButton); },
            QStringLiteral("Ablage")},
        {"a click on a tab, from the toolbar", pin,
            [tab](ScreenReaderTest& t) { QTest::mouseClick(tab(Page::shelf)(t), Qt::LeftButton); },
            QStringLiteral("Panel offen halten")},
        {"Return on a tab", tab(Page::commands),
            [](ScreenReaderTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
            QStringLiteral("Befehle")},
        {"the search page takes the keyboard into its field", field,
            [tab](ScreenReaderTest& t) { pressByAction(tab(Page::search)(t)); },
            QStringLiteral("Programme oder Dateien suchen")},
        {"a switch from within the page", field, [](ScreenReaderTest& t) { t.model->setPage(Page::settings); },
            QStringLiteral("Menüleiste")},
        {"the weather header, by keys",
            [](ScreenReaderTest& t) -> QWidget* { return t.view->statusRow()->findChild<WeatherHeader*>(); },
            [](ScreenReaderTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
            QStringLiteral("Aktuellen Standort verwenden")},
        {"a toolbar button, by keys",
            [](ScreenReaderTest& t) -> QWidget* {
                return static_cast<QWidget*>(
                    element(t.view.get(), QAccessible::PushButton, QStringLiteral("Einstellungen"))->object());
            },
            [](ScreenReaderTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
            QStringLiteral("Menüleiste")},
        // Its only control is off while the page scans: the keyboard stays on the button.
        {"a page with no control yet",
            [](ScreenReaderTest& t) -> QWidget* { return t.view->panelStack()->menuAppsButton(); },
            [](ScreenReaderTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
            QStringLiteral("Menüleisten-Apps")},
        {"the mini button, by keys", [](ScreenReaderTest& t) -> QWidget* { return t.view->panelStack()->miniButton(); },
            [](ScreenReaderTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
            QStringLiteral("Fokus starten / pausieren")},
    };
    model->menuApps().setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->productivity().setMini(false);
        open(Page::clipboard);
        kit::KeyboardFocus::focusControl(c.start(*this), Qt::TabFocusReason);
        c.act(*this);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(focusedName(), c.expected);
    }
}

// Through the onboarding by keys: after each step the keyboard is on a button made for the new
// step (so a screen reader hears it), which names the step it stands on.
TEST_F(ScreenReaderTest, TheOnboardingIsWalkedByKeysAndEachStepIsHeard)
{
    model->onboarding().begin(true);
    open(Page::onboarding);
    auto* pane = view->findChild<OnboardingPane*>();
    ASSERT_NE(pane, nullptr);
    const auto heard = [] {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        return iface->text(QAccessible::Name) + QStringLiteral(" · ") + iface->text(QAccessible::Description);
    };
    kit::KeyboardFocus::focusControl(pane->primaryButton(), Qt::TabFocusReason);
    EXPECT_EQ(heard(), QStringLiteral("Los geht’s · Einführung, Schritt 1 von 6"));
    const auto press = [](int key) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key(key));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QApplication::focusWidget() != before;
    };
    for (int step = 2; step <= 5; ++step) {
        EXPECT_TRUE(press(Qt::Key_Return)) << "a new button has the keyboard";
        EXPECT_EQ(heard(), QStringLiteral("Weiter · Einführung, Schritt %1 von 6").arg(step));
    }
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(heard(), QStringLiteral("Kestrum starten · Einführung, Schritt 6 von 6"));
    // Back by keys stays on the back button, and goes to the primary one where there is none.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), pane->backButton());
    for (int step = 5; step >= 2; --step) {
        EXPECT_TRUE(press(Qt::Key_Return));
        EXPECT_EQ(QApplication::focusWidget(), pane->backButton()) << step;
    }
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(heard(), QStringLiteral("Los geht’s · Einführung, Schritt 1 von 6"));
    EXPECT_EQ(model->onboarding().step(), 0);
}

// Opened by a shortcut onto a page, the panel has the keyboard on the page's first control.
TEST_F(ScreenReaderTest, AShortcutOpeningLeavesTheKeyboardOnThePagesFirstControl)
{
    const std::pair<Page, QString> cases[] = {
        {Page::clipboard, QStringLiteral("Im Verlauf suchen")},
        {Page::commands, QStringLiteral("Erneut laden")},
        {Page::onboarding, QStringLiteral("Später einrichten")},
    };
    for (const auto& [page, expected] : cases) {
        if (page == Page::onboarding)
            model->onboarding().begin(true);
        open(page);
        view->focusPage();
        EXPECT_EQ(focusedName(), expected) << rawValue(page).toStdString();
    }
}

} // namespace
