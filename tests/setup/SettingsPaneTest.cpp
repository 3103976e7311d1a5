// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardHistory.h"
#include "core/FocusTimer.h"
#include "core/Preferences.h"
#include "interface/RootView.h"
#include "media/MediaPlayback.h"
#include "menubar/ui/MenuBarAppsSettings.h"
#include "platform/sim/SimLoginItems.h"
#include "productivity/Productivity.h"
#include "setup/LoginItemStore.h"
#include "setup/PermissionStore.h"
#include "setup/ui/AutomationPermissions.h"
#include "setup/ui/LoginItemSettings.h"
#include "setup/ui/PermissionRefresh.h"
#include "setup/ui/SettingsPane.h"
#include "support/ModelTestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/SliderRow.h"
#include "ui/kit/Switch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <clocale>
#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using Section = SettingsPane::Section;

// The first widget of a type under `root` that shows `name`, as its accessible name or text.
template <typename T> T* find(QWidget* root, const QString& name)
{
    for (T* w : root->findChildren<T*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (w->accessibleName() == name)
            return w;
        if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>) {
            if (w->text() == name)
                return w;
        }
    }
    return nullptr;
}

bool showsText(QWidget* root, const QString& text)
{
    return find<QLabel>(root, text) != nullptr;
}

// Whether an icon shows the symbol, with no accessible name of its own: the text beside it is
// what a screen reader reads.
bool showsSymbol(QWidget* root, const QString& symbol)
{
    for (QLabel* icon : root->findChildren<QLabel*>()) {
        if (icon->isVisibleTo(root) && icon->property("symbol").toString() == symbol)
            return icon->accessibleName().isEmpty();
    }
    return false;
}

TEST(SettingsTexts, SecondsKeepThePointUnderAGermanLocale)
{
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string restore = saved ? saved : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps generates de_DE.UTF-8";
    const QLocale savedDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 0.5);
    EXPECT_STREQ(printed, "0,50") << "the locale is in force, so printf would write a comma";

    const std::pair<double, const char*> cases[]
        = {{0.0, "0.00 s"}, {0.5, "0.50 s"}, {0.8, "0.80 s"}, {1.5, "1.50 s"}, {2.0, "2.00 s"}, {0.25, "0.25 s"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SettingsPane::secondsText(seconds), QString::fromUtf8(text)) << seconds;

    QLocale::setDefault(savedDefault);
    std::setlocale(LC_ALL, restore.c_str());
}

TEST(SettingsTexts, SectionsLayoutsAndShortcuts)
{
    const std::pair<const char*, Section> sections[] = {
        {"Menüleiste", Section::menuBar},
        {"Ansicht", Section::appearance},
        {"Bedienung", Section::interaction},
        {"Fokus & Daten", Section::dataAndFocus},
        {"Verbindungen", Section::connections},
        // Anything else shows the connections: compared exactly, case and blanks included.
        {"", Section::connections},
        {"ansicht", Section::connections},
        {"Ansicht ", Section::connections},
        {"Wetter", Section::connections},
    };
    for (const auto& [value, section] : sections)
        EXPECT_EQ(SettingsPane::sectionShown(QString::fromUtf8(value)), section) << value;
    EXPECT_EQ(SettingsPane::kSections,
        QStringList({QStringLiteral("Menüleiste"), QStringLiteral("Ansicht"), QStringLiteral("Bedienung"),
            QStringLiteral("Fokus & Daten"), QStringLiteral("Verbindungen")}));

    const std::tuple<PanelLayout, const char*, const char*, QSizeF> layouts[] = {
        {PanelLayout::wide, "Breit", "Mehr Breite, weniger Tiefe", {52, 20}},
        {PanelLayout::balanced, "Kompakt", "Alles nebeneinander", {32, 20}},
        {PanelLayout::tall, "Hoch", "Karten untereinander", {32, 34}},
    };
    for (const auto& [layout, title, description, preview] : layouts) {
        EXPECT_EQ(SettingsPane::layoutTitle(layout), QString::fromUtf8(title));
        EXPECT_EQ(SettingsPane::layoutDescription(layout), QString::fromUtf8(description));
        EXPECT_EQ(SettingsPane::layoutPreview(layout), preview);
    }
    const std::pair<HistoryShortcut, const char*> shortcuts[] = {{HistoryShortcut::controlV, "⌃ V"},
        {HistoryShortcut::controlShiftV, "⌃ ⇧ V"}, {HistoryShortcut::optionV, "⌥ V"}, {HistoryShortcut::off, "Aus"}};
    for (const auto& [shortcut, text] : shortcuts)
        EXPECT_EQ(SettingsPane::shortcutText(shortcut), QString::fromUtf8(text));
    EXPECT_EQ(SettingsPane::focusText(25), QStringLiteral("Standard-Fokus: 25 Minuten"));
    EXPECT_EQ(SettingsPane::focusText(120), QStringLiteral("Standard-Fokus: 120 Minuten"));
}

TEST(SettingsSlider, SnapsToTheGridAndKeepsItsEnds)
{
    struct Range {
        double low, high;
        int steps;
    };
    // The three delay rows.
    for (const Range& r : {Range{0.0, 0.8, 16}, Range{0.2, 1.5, 26}, Range{0.5, 2.0, 30}}) {
        EXPECT_EQ(SettingsPane::sliderSteps(r.low, r.high), r.steps);
        EXPECT_EQ(SettingsPane::sliderValue(0, r.low, r.high), r.low);
        EXPECT_EQ(SettingsPane::sliderValue(r.steps, r.low, r.high), r.high);
        // Beyond either end the value stays at that end.
        EXPECT_EQ(SettingsPane::sliderValue(-3, r.low, r.high), r.low);
        EXPECT_EQ(SettingsPane::sliderValue(r.steps + 5, r.low, r.high), r.high);
        EXPECT_EQ(SettingsPane::sliderPosition(r.low - 1.0, r.low, r.high), 0);
        EXPECT_EQ(SettingsPane::sliderPosition(r.high + 1.0, r.low, r.high), r.steps);
        for (int k = 0; k <= r.steps; ++k) {
            const double v = SettingsPane::sliderValue(k, r.low, r.high);
            // Every position is a whole number of hundredths, written and read back exactly.
            EXPECT_EQ(v, std::round(v * 100.0) / 100.0) << r.low << "+" << k;
            EXPECT_EQ(SettingsPane::sliderPosition(v, r.low, r.high), k);
        }
    }
    const std::tuple<double, double, int, double> values[]
        = {{0.2, 1.5, 6, 0.5}, {0.5, 2.0, 6, 0.8}, {0.0, 0.8, 3, 0.15}, {0.2, 1.5, 1, 0.25}};
    for (const auto& [low, high, position, value] : values)
        EXPECT_EQ(SettingsPane::sliderValue(position, low, high), value);
    // A stored value between two positions shows at the nearer one.
    EXPECT_EQ(SettingsPane::sliderPosition(0.12, 0.0, 0.8), 2);
    EXPECT_EQ(SettingsPane::sliderPosition(0.13, 0.0, 0.8), 3);
    EXPECT_EQ(SettingsPane::sliderPosition(std::nan(""), 0.0, 0.8), 0);
}

TEST(SettingsLinks, AnInvalidAnchorOpensNothing)
{
    SimSettingsLinks links;
    SettingsPane::openSettings(links, QStringLiteral("Privacy_Automation"));
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0].toString(),
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation"));
    for (const char* anchor : {"%zz", "a b", "Privacy%"})
        SettingsPane::openSettings(links, QString::fromUtf8(anchor));
    EXPECT_EQ(links.opened.size(), 1);
}

struct SettingsPaneTest : ::testing::Test, ModelFixture {
    std::unique_ptr<Model> model;
    std::unique_ptr<SettingsPane> pane;
    int applied = 0;
    int resized = 0;

    void SetUp() override
    {
        sim.accessibility.trusted = true;
        model = make();
        model->applyPreferences = [this] { ++applied; };
        model->resize = [this] { ++resized; };
    }
    SettingsPane& open(const QString& section)
    {
        model->setSettingsSection(section);
        pane = std::make_unique<SettingsPane>(*model, model->preferences(), model->permissions(), model->productivity(),
            RootView::settingsBlocks(*model));
        pane->resize(620, 600);
        pane->show();
        return *pane;
    }
    QWidget* section() const { return pane->sectionView(); }
    template <typename T> T* control(const QString& name) const
    {
        T* w = find<T>(section(), name);
        EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
        return w;
    }
    void click(const QString& name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    const PreferenceValues& values() const { return model->preferences().values(); }
    // What a new start reads from the suite.
    PreferenceValues stored() const
    {
        const auto data = suite->data(kPreferencesKey);
        return data ? PreferenceValues::decode(*data).value_or(PreferenceValues{}) : PreferenceValues{};
    }
};

TEST_F(SettingsPaneTest, ThePickerFollowsTheSectionBothWays)
{
    open(QStringLiteral("Ansicht"));
    EXPECT_EQ(pane->picker()->current(), 1);
    EXPECT_EQ(pane->shownSection(), Section::appearance);
    EXPECT_EQ(pane->versionLabel()->text(), QStringLiteral("KESTRUM 0.8.3"));

    for (int i = 0; i < SettingsPane::kSections.size(); ++i) {
        QTest::mouseClick(pane->picker()->segment(i), Qt::LeftButton);
        EXPECT_EQ(model->settingsSection(), SettingsPane::kSections[i]);
        EXPECT_EQ(pane->shownSection(), SettingsPane::sectionShown(SettingsPane::kSections[i]));
        EXPECT_EQ(pane->scrollArea()->widget(), pane->sectionView());
    }

    // From outside: the menu bar's separator opens the page on its section, placed directly.
    model->setSettingsSection(QStringLiteral("Menüleiste"));
    EXPECT_EQ(pane->picker()->current(), 0);
    EXPECT_EQ(pane->shownSection(), Section::menuBar);
    EXPECT_NE(qobject_cast<MenuBarAppsSettings*>(pane->sectionView()), nullptr)
        << "the block itself, no stack around it";

    // An unknown value selects no segment and shows the connections.
    model->setSettingsSection(QStringLiteral("Irgendwas"));
    EXPECT_EQ(pane->picker()->current(), -1);
    EXPECT_EQ(pane->shownSection(), Section::connections);
    EXPECT_NE(find<QAbstractButton>(section(), QStringLiteral("Ort & Wetter einrichten")), nullptr);

    QTest::mouseClick(pane->quitButton(), Qt::LeftButton);
    EXPECT_EQ(sim.processes.terminations, 1) << "Beenden quits through the normal teardown, asking nothing";
}

TEST_F(SettingsPaneTest, AppearanceTilesWriteTheLayoutAndLeaveMiniMode)
{
    open(QStringLiteral("Ansicht"));
    const QList<LayoutTile*> tiles = section()->findChildren<LayoutTile*>();
    ASSERT_EQ(tiles.size(), 3);
    const auto selected = [&] {
        QStringList names;
        for (LayoutTile* t : tiles) {
            if (t->selected()) {
                names << t->text();
                EXPECT_EQ(t->outlineColour(), kit::accent());
            } else {
                EXPECT_EQ(t->outlineColour(), kit::grey());
            }
        }
        return names.join(QLatin1Char(','));
    };
    const QString suffix = QStringLiteral(" · Änderungen werden sofort übernommen.");
    EXPECT_EQ(selected(), QStringLiteral("Kompakt"));
    EXPECT_TRUE(showsText(section(), QStringLiteral("Alles nebeneinander") + suffix));

    model->productivity().setMini(true);
    EXPECT_TRUE(control<kit::Switch>(QStringLiteral("Übersicht im Mini-Modus öffnen"))->isChecked());
    click(QStringLiteral("Breit"));
    EXPECT_EQ(values().layout, PanelLayout::wide);
    EXPECT_EQ(stored().layout, PanelLayout::wide);
    EXPECT_FALSE(model->productivity().mini());
    EXPECT_FALSE(suite->boolValue(QStringLiteral("mini")));
    EXPECT_FALSE(control<kit::Switch>(QStringLiteral("Übersicht im Mini-Modus öffnen"))->isChecked());
    EXPECT_EQ(selected(), QStringLiteral("Breit"));
    EXPECT_TRUE(showsText(section(), QStringLiteral("Mehr Breite, weniger Tiefe") + suffix));
    EXPECT_EQ(applied, 1);

    // The tile already chosen writes and applies the record once more.
    const int resizes = resized;
    click(QStringLiteral("Breit"));
    EXPECT_EQ(applied, 2);
    EXPECT_GT(resized, resizes);

    // A layout changed elsewhere shows at once.
    model->preferences().update([](PreferenceValues& v) { v.layout = PanelLayout::tall; });
    EXPECT_EQ(selected(), QStringLiteral("Hoch"));
}

TEST_F(SettingsPaneTest, AppearanceSwitchesWriteTheirField)
{
    open(QStringLiteral("Ansicht"));
    const std::pair<const char*, bool PreferenceValues::*> rows[] = {
        {"Letzten Bereich beim Öffnen behalten", &PreferenceValues::rememberPage},
        {"Sanfte Größenwechsel", &PreferenceValues::animate},
        {"Auf dem Hauptbildschirm anzeigen", &PreferenceValues::screenMain},
    };
    for (const auto& [label, field] : rows) {
        auto* toggle = control<kit::Switch>(QString::fromUtf8(label));
        ASSERT_NE(toggle, nullptr);
        const bool before = values().*field;
        EXPECT_EQ(toggle->isChecked(), before) << label;
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(values().*field, !before) << label;
        EXPECT_EQ(stored().*field, !before) << label;
        // Only that field changed.
        PreferenceValues expected;
        expected.*field = !before;
        EXPECT_EQ(values(), expected) << label;
        model->preferences().setValues(PreferenceValues{});
        EXPECT_EQ(toggle->isChecked(), before) << "follows a write from elsewhere";
    }
    QTest::mouseClick(control<kit::Switch>(QStringLiteral("Übersicht im Mini-Modus öffnen")), Qt::LeftButton);
    EXPECT_TRUE(model->productivity().mini());

    model->startWelcome = nullptr;
    click(QStringLiteral("Einführung & Berechtigungen erneut öffnen"));
    int welcomes = 0;
    model->startWelcome = [&] { ++welcomes; };
    click(QStringLiteral("Einführung & Berechtigungen erneut öffnen"));
    EXPECT_EQ(welcomes, 1);
}

TEST_F(SettingsPaneTest, InteractionShowsTheDefaultsAndWritesEveryStep)
{
    open(QStringLiteral("Bedienung"));
    auto* hover = control<kit::Switch>(QStringLiteral("Beim Darüberfahren öffnen und beim Verlassen schließen"));
    auto* commands = control<kit::Switch>(QStringLiteral("Menübefehle beim Halten von Command anzeigen"));
    ASSERT_TRUE(hover && commands);
    EXPECT_TRUE(hover->isChecked());
    EXPECT_TRUE(commands->isChecked());
    struct Row {
        const char* title;
        double PreferenceValues::*field;
        const char* shown;
        double low, high;
    };
    const Row rows[] = {
        {"Öffnen nach", &PreferenceValues::openDelay, "0.00 s", 0.0, 0.8},
        {"Schließen nach", &PreferenceValues::closeDelay, "0.50 s", 0.2, 1.5},
        {"Command halten", &PreferenceValues::commandDelay, "0.80 s", 0.5, 2.0},
    };
    for (const Row& row : rows) {
        auto* slider = control<QSlider>(QString::fromUtf8(row.title));
        ASSERT_NE(slider, nullptr);
        auto* sliderRow = qobject_cast<kit::SliderRow*>(slider->parentWidget());
        ASSERT_NE(sliderRow, nullptr);
        EXPECT_EQ(sliderRow->valueLabel()->text(), QString::fromUtf8(row.shown)) << row.title;
        // Dragged one step from the start, to either end and one step in: each step is stored at once.
        const int before = applied;
        slider->setValue(1);
        EXPECT_EQ(values().*row.field, std::round((row.low + 0.05) * 100.0) / 100.0) << row.title;
        slider->setValue(slider->minimum());
        EXPECT_EQ(values().*row.field, row.low) << row.title;
        slider->setValue(slider->maximum());
        EXPECT_EQ(values().*row.field, row.high) << row.title;
        EXPECT_EQ(stored().*row.field, row.high) << row.title;
        slider->setValue(slider->maximum() - 1);
        EXPECT_EQ(values().*row.field, std::round((row.high - 0.05) * 100.0) / 100.0) << row.title;
        EXPECT_EQ(sliderRow->valueLabel()->text(), SettingsPane::secondsText(row.high - 0.05)) << row.title;
        EXPECT_EQ(applied, before + 4) << row.title;
    }

    QTest::mouseClick(hover, Qt::LeftButton);
    EXPECT_FALSE(values().hover);
    // No row hides or disables another.
    for (const Row& row : rows)
        EXPECT_TRUE(control<QSlider>(QString::fromUtf8(row.title))->isEnabled());
    QTest::mouseClick(commands, Qt::LeftButton);
    EXPECT_FALSE(values().commands);
}

TEST_F(SettingsPaneTest, InteractionShortcutPickerStoresTheChoiceAndShowsTheStatus)
{
    open(QStringLiteral("Bedienung"));
    auto* picker = control<QComboBox>(QStringLiteral("Copy-Verlauf"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->currentText(), QStringLiteral("⌃ V"));
    for (int i = 0; i < 4; ++i) {
        picker->setCurrentIndex(i);
        Q_EMIT picker->activated(i);
        EXPECT_EQ(values().shortcut, kAllHistoryShortcuts[size_t(i)]);
        EXPECT_EQ(stored().shortcut, kAllHistoryShortcuts[size_t(i)]);
    }
    EXPECT_EQ(applied, 4) << "each choice registers the hot key again";
    model->preferences().update([](PreferenceValues& v) { v.shortcut = HistoryShortcut::optionV; });
    EXPECT_EQ(picker->currentText(), QStringLiteral("⌥ V"));

    model->setHotkeyStatus(QStringLiteral("Globaler Kurzbefehl ausgeschaltet."));
    EXPECT_TRUE(showsText(section(), QStringLiteral("Globaler Kurzbefehl ausgeschaltet.")));
}

TEST_F(SettingsPaneTest, InteractionLoginSwitchRegistersAndUnregisters)
{
    open(QStringLiteral("Bedienung"));
    auto* row = section()->findChild<LoginItemSettings*>();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->toggle()->isChecked());
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Automatischer Start ist ausgeschaltet."));
    EXPECT_TRUE(row->openButton()->isHidden());

    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_EQ(sim.loginItems.registerCount, 1);
    EXPECT_TRUE(row->toggle()->isChecked());
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Aktiv · Kestrum startet nach der Anmeldung automatisch."));
    EXPECT_TRUE(suite->boolValue(kLoginItemConfiguredKey));

    sim.loginItems.failure = QStringLiteral("Keine Berechtigung");
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_EQ(sim.loginItems.unregisterCount, 1);
    EXPECT_TRUE(row->toggle()->isChecked()) << "the switch shows the status read after the failure";
    EXPECT_FALSE(row->errorLabel()->isHidden());
    EXPECT_EQ(row->errorLabel()->text(), kLoginItemErrorPrefix + QStringLiteral("Keine Berechtigung"));
    ASSERT_FALSE(row->openButton()->isHidden());
    QTest::mouseClick(row->openButton(), Qt::LeftButton);
    ASSERT_EQ(sim.desktop.calls.size(), 1);
    EXPECT_EQ(sim.desktop.calls[0].urls, QList<QUrl>{sim.loginItems.location});

    sim.loginItems.failure.reset();
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_FALSE(row->toggle()->isChecked());
    EXPECT_TRUE(row->errorLabel()->isHidden());
    EXPECT_TRUE(row->openButton()->isHidden());
}

TEST(LoginItemTexts, StatusLines)
{
    const std::pair<LoginItemStatus, const char*> rows[] = {
        {LoginItemStatus::notRegistered, "Automatischer Start ist ausgeschaltet."},
        {LoginItemStatus::enabled, "Aktiv · Kestrum startet nach der Anmeldung automatisch."},
        {LoginItemStatus::requiresApproval, "In macOS unter Anmeldeobjekte noch bestätigen."},
        {LoginItemStatus::notFound, "Kestrum zuerst im Ordner Programme installieren."},
        {LoginItemStatus(7), "Autostart-Status momentan nicht verfügbar."},
    };
    for (const auto& [status, text] : rows)
        EXPECT_EQ(LoginItemSettings::statusText(status), QString::fromUtf8(text));
}

TEST(LoginItemRow, ApprovalOffersTheLoginItemsAndAMissingProgramOnlyTheHint)
{
    struct Case {
        LoginItemStatus status;
        bool on;
        bool button;
    };
    for (const Case& c : {Case{LoginItemStatus::requiresApproval, true, true},
             Case{LoginItemStatus::notFound, false, false}, Case{LoginItemStatus::enabled, true, false}}) {
        SimLoginItems items;
        items.current = c.status;
        LoginItemStore store(items);
        int opened = 0;
        LoginItemSettings row(
            store, [](bool) {}, [&] { ++opened; });
        row.show();
        EXPECT_EQ(row.toggle()->isChecked(), c.on) << int(c.status);
        EXPECT_EQ(row.statusLabel()->text(), LoginItemSettings::statusText(c.status));
        EXPECT_TRUE(row.errorLabel()->isHidden());
        EXPECT_EQ(!row.openButton()->isHidden(), c.button) << int(c.status);
        // Shown again after the user changed the login items elsewhere, it reads the status anew.
        row.hide();
        items.current = LoginItemStatus::notRegistered;
        row.show();
        EXPECT_FALSE(row.toggle()->isChecked());
        EXPECT_TRUE(row.openButton()->isHidden());
        EXPECT_EQ(opened, 0);
    }
}

TEST_F(SettingsPaneTest, FocusStepperStopsAtItsBounds)
{
    open(QStringLiteral("Fokus & Daten"));
    EXPECT_TRUE(showsText(section(), QStringLiteral("Standard-Fokus: 25 Minuten")));
    auto* less = control<QAbstractButton>(QStringLiteral("Weniger"));
    auto* more = control<QAbstractButton>(QStringLiteral("Mehr"));
    ASSERT_TRUE(less && more);
    QTest::mouseClick(less, Qt::LeftButton);
    EXPECT_EQ(values().focusMinutes, 24);
    EXPECT_EQ(stored().focusMinutes, 24);
    for (QAbstractButton* b : {less, more})
        EXPECT_EQ(b->accessibleDescription(), QStringLiteral("Standard-Fokus: 24 Minuten")) << "heard with the value";

    struct Bound {
        qint64 at;
        QAbstractButton* blocked;
        QAbstractButton* free;
    };
    for (const Bound& b : {Bound{120, more, less}, Bound{1, less, more}}) {
        model->preferences().update([&](PreferenceValues& v) { v.focusMinutes = b.at; });
        EXPECT_TRUE(showsText(section(), SettingsPane::focusText(b.at)));
        EXPECT_FALSE(b.blocked->isEnabled()) << b.at;
        EXPECT_TRUE(b.free->isEnabled()) << b.at;
        QTest::mouseClick(b.blocked, Qt::LeftButton);
        EXPECT_EQ(values().focusMinutes, b.at);
    }
    // A stored value out of range is brought back by the first step.
    model->preferences().update([](PreferenceValues& v) { v.focusMinutes = 500; });
    QTest::mouseClick(less, Qt::LeftButton);
    EXPECT_EQ(values().focusMinutes, 120);
}

TEST_F(SettingsPaneTest, DataSectionResetsTheTimerAndLooksAfterTheHistory)
{
    open(QStringLiteral("Fokus & Daten"));
    model->preferences().update([](PreferenceValues& v) { v.focusMinutes = 40; });
    model->toggleTimer();
    ASSERT_TRUE(model->timerRunning());
    click(QStringLiteral("Fokus jetzt auf Standard zurücksetzen"));
    EXPECT_FALSE(model->timerRunning());
    EXPECT_EQ(model->seconds(), 40 * 60);
    EXPECT_EQ(model->focusTimer().duration(), 40 * 60);

    QTest::mouseClick(control<kit::Switch>(QStringLiteral("Ton am Ende der Fokuszeit")), Qt::LeftButton);
    EXPECT_FALSE(values().focusSound);
    EXPECT_FALSE(stored().focusSound);

    board->externalCopy(QStringLiteral("eine Kopie"), {});
    model->pollClipboard();
    ASSERT_EQ(model->clips().size(), 1);
    auto* recording = control<kit::Switch>(QStringLiteral("Copy-Verlauf erfassen"));
    EXPECT_TRUE(recording->isChecked());
    QTest::mouseClick(recording, Qt::LeftButton);
    EXPECT_FALSE(model->clipboardHistory().recording());
    EXPECT_EQ(model->clips().size(), 1) << "switching recording off keeps the history";

    const QString error = QStringLiteral("Verlauf konnte nicht gespeichert werden.");
    const auto orangeLines = [&] {
        int n = 0;
        for (QLabel* l : section()->findChildren<QLabel*>())
            n += l->isVisibleTo(section()) && l->palette().color(QPalette::WindowText) == kit::orange();
        return n;
    };
    EXPECT_EQ(orangeLines(), 0) << "no empty orange line without an error";
    model->clipboardHistory().setStorageError(error);
    EXPECT_TRUE(showsText(section(), error));
    EXPECT_EQ(orangeLines(), 1);

    click(QStringLiteral("Verlauf vollständig leeren"));
    EXPECT_TRUE(model->clips().isEmpty());
}

TEST_F(SettingsPaneTest, NoAutomationButtonWhereThisDesktopHasNoAutomationPane)
{
    sim.settingsLinks.withoutPane = {QStringLiteral("Privacy_Automation")};
    open(QStringLiteral("Verbindungen"));
    EXPECT_EQ(find<QAbstractButton>(section(), QStringLiteral("Automation-Einstellungen öffnen")), nullptr);
    // The rest of the section stays.
    EXPECT_NE(section()->findChild<AutomationPermissions*>(), nullptr);
    EXPECT_NE(find<QAbstractButton>(section(), QStringLiteral("Ort & Wetter einrichten")), nullptr);
}

TEST_F(SettingsPaneTest, ConnectionsRowsAndTheirActions)
{
    open(QStringLiteral("Verbindungen"));
    EXPECT_TRUE(showsText(section(), model->mediaPlayback().status()));
    EXPECT_NE(section()->findChild<AutomationPermissions*>(), nullptr);
    EXPECT_NE(section()->findChild<PermissionRefresh*>(), nullptr);

    click(QStringLiteral("Automation-Einstellungen öffnen"));
    ASSERT_EQ(sim.settingsLinks.opened.size(), 1);
    EXPECT_EQ(sim.settingsLinks.opened[0].toString(), kSettingsLinkPrefix + QStringLiteral("Privacy_Automation"));

    auto* media = control<kit::Switch>(QStringLiteral("Apple Music und Spotify verbinden"));
    QTest::mouseClick(media, Qt::LeftButton);
    EXPECT_TRUE(model->mediaPlayback().enabled());
    model->mediaPlayback().setStatus(QStringLiteral("Spotify spielt."));
    EXPECT_TRUE(showsText(section(), QStringLiteral("Spotify spielt.")));

    // Accessibility granted: its row says so with a check mark, and "Öffnen" still prompts.
    model->refreshPermissions();
    EXPECT_TRUE(showsText(section(), QStringLiteral("Bedienungshilfen freigegeben")));
    EXPECT_TRUE(showsSymbol(section(), QStringLiteral("checkmark.circle")));
    int closes = 0;
    model->close = [&] { ++closes; };
    const QList<QAbstractButton*> opens = [&] {
        QList<QAbstractButton*> found;
        for (auto* b : section()->findChildren<kit::PushButton*>())
            if (b->text() == QStringLiteral("Öffnen"))
                found << b;
        return found;
    }();
    ASSERT_EQ(opens.size(), 2);
    const int prompts = sim.accessibility.prompts;
    QTest::mouseClick(opens[0], Qt::LeftButton);
    EXPECT_EQ(sim.accessibility.prompts, prompts + 1);
    EXPECT_EQ(closes, 1);

    sim.accessibility.trusted = false;
    model->refreshPermissions();
    EXPECT_TRUE(showsText(section(), QStringLiteral("Bedienungshilfen nicht freigegeben")));
    EXPECT_TRUE(showsSymbol(section(), QStringLiteral("hand.raised")));

    // Screen capture: close, request, refresh, and the settings pane only while still missing.
    struct Case {
        bool granted;
        qsizetype linksAfter;
        const char* text;
    };
    for (const Case& c :
        {Case{true, 2, "Bildschirmaufnahme freigegeben"}, Case{false, 3, "Bildschirmaufnahme nicht freigegeben"}}) {
        sim.screenCapture.granted = c.granted;
        const int requests = sim.screenCapture.requests;
        QTest::mouseClick(opens[1], Qt::LeftButton);
        EXPECT_EQ(sim.screenCapture.requests, requests + 1);
        EXPECT_EQ(sim.settingsLinks.opened.size(), c.linksAfter) << c.granted;
        EXPECT_TRUE(showsText(section(), QString::fromUtf8(c.text)));
    }
    EXPECT_EQ(
        sim.settingsLinks.opened.last().toString(), kSettingsLinkPrefix + QStringLiteral("Privacy_ScreenCapture"));

    click(QStringLiteral("Ort & Wetter einrichten"));
    EXPECT_EQ(model->page(), Page::weather);
    EXPECT_EQ(model->settingsSection(), QStringLiteral("Verbindungen"));
}

} // namespace
