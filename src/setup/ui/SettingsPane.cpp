// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/ui/SettingsPane.h"

#include "core/ClipboardHistory.h"
#include "core/FocusTimer.h"
#include "core/ShortcutController.h"
#include "media/MediaPlayback.h"
#include "model/Model.h"
#include "platform/SettingsLinks.h"
#include "productivity/Productivity.h"
#include "setup/LoginItemStore.h"
#include "setup/PermissionStore.h"
#include "setup/ui/AutomationPermissions.h"
#include "setup/ui/LoginItemSettings.h"
#include "setup/ui/PermissionRefresh.h"
#include "ui/kit/Divider.h"
#include "ui/kit/Kit.h"
#include "ui/kit/PopUpButton.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/SliderRow.h"
#include "ui/kit/Switch.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ValueSlider.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kestrum {

namespace {

constexpr double kSliderStep = 0.05;
constexpr qint64 kFocusMinimum = 1;
constexpr qint64 kFocusMaximum = 120;

const QString kAutomationAnchor = QStringLiteral("Privacy_Automation");
const QString kScreenCaptureAnchor = QStringLiteral("Privacy_ScreenCapture");

QVBoxLayout* column(QWidget* widget, int spacing, int margin = 0)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* divider(QWidget* parent)
{
    return new kit::Divider(parent);
}

// A wrapped note under a row, in the small grey of explanations.
QLabel* note(const QString& text, const QColor& colour, QWidget* parent)
{
    QLabel* label = kit::plainLabel(text, 10, QFont::Normal, colour, parent);
    label->setWordWrap(true);
    // At this size the dots of a capital umlaut stand above the line; room so they show.
    label->setContentsMargins(0, 2, 0, 0);
    return label;
}

kit::PushButton* pushButton(const QString& text, QWidget* parent)
{
    return new kit::PushButton(text, 12, parent);
}

QString accessSymbol(bool granted)
{
    return granted ? QStringLiteral("checkmark.circle") : QStringLiteral("hand.raised");
}

QString captureSymbol(bool granted)
{
    return granted ? QStringLiteral("checkmark.circle") : QStringLiteral("rectangle.dashed");
}

// A screen reader knows a tile as one of three radio buttons, checked while it is the layout.
class LayoutTileAccessible : public QAccessibleWidget {
public:
    explicit LayoutTileAccessible(LayoutTile* tile)
        : QAccessibleWidget(tile, QAccessible::RadioButton)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = tile()->selected();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            tile()->click();
    }

private:
    LayoutTile* tile() const { return static_cast<LayoutTile*>(widget()); }
};

QAccessibleInterface* tileAccessible(const QString& key, QObject* object)
{
    if (object && object->isWidgetType() && key == QLatin1String("kestrum::LayoutTile"))
        return new LayoutTileAccessible(static_cast<LayoutTile*>(object));
    return nullptr;
}

} // namespace

// --- LayoutTile

LayoutTile::LayoutTile(PanelLayout layout, QWidget* parent)
    : QAbstractButton(parent)
    , m_layout(layout)
{
    static const bool accessible = [] {
        QAccessible::installFactory(tileAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setCheckable(true);
    setText(SettingsPane::layoutTitle(layout));
    setAccessibleName(text());
    kit::setToolTipText(this, SettingsPane::layoutDescription(layout));
    setFont(kit::font(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LayoutTile::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

QSize LayoutTile::sizeHint() const
{
    // Padding 12, the 34 pt band of the preview, spacing 8, one line of title, padding 12.
    return {fontMetrics().horizontalAdvance(text()) + 24, 12 + 34 + 8 + fontMetrics().height() + 12};
}

QSize LayoutTile::minimumSizeHint() const
{
    return sizeHint();
}

QColor LayoutTile::outlineColour() const
{
    return selected() ? kit::accent() : kit::grey();
}

void LayoutTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ground = selected() ? kit::accent() : kit::white(0.04);
    if (selected())
        ground.setAlphaF(0.12f);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 12.0, 12.0);
    p.fillPath(tile, ground);

    const QSizeF size = SettingsPane::layoutPreview(m_layout);
    const QRectF band(0, 12, width(), 34);
    QRectF outline(QPointF(), size);
    outline.moveCenter(band.center());
    QPainterPath preview;
    preview.addRoundedRect(outline, 4.0, 4.0);
    p.setPen(QPen(outlineColour(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(preview);

    p.setPen(Qt::white);
    p.setFont(font());
    const QRect title(12, int(band.bottom()) + 8, width() - 24, fontMetrics().height());
    p.drawText(
        title, Qt::AlignCenter | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, title.width()));
}

// --- SettingsPane: shared pieces

const QStringList SettingsPane::kSections = {QStringLiteral("Menüleiste"), QStringLiteral("Ansicht"),
    QStringLiteral("Bedienung"), QStringLiteral("Fokus & Daten"), QStringLiteral("Verbindungen")};
const QString SettingsPane::kVersion = QStringLiteral("KESTRUM 0.8.3");

SettingsPane::Section SettingsPane::sectionShown(const QString& value)
{
    if (value == kSections[0])
        return Section::menuBar;
    if (value == kSections[1])
        return Section::appearance;
    if (value == kSections[2])
        return Section::interaction;
    if (value == kSections[3])
        return Section::dataAndFocus;
    return Section::connections;
}

QLabel* SettingsPane::caption(const QString& text, QWidget* parent)
{
    QLabel* label = kit::plainLabel(text, 9, QFont::Bold, kit::accent(), parent);
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    label->setFont(f);
    return label;
}

QString SettingsPane::secondsText(double seconds)
{
    // QString::number ignores the locale, unlike printf after setlocale.
    return QString::number(seconds, 'f', 2) + QStringLiteral(" s");
}

QString SettingsPane::focusText(qint64 minutes)
{
    return QStringLiteral("Standard-Fokus: %1 Minuten").arg(minutes);
}

QString SettingsPane::layoutTitle(PanelLayout layout)
{
    switch (layout) {
    case PanelLayout::wide:
        return QStringLiteral("Breit");
    case PanelLayout::balanced:
        return QStringLiteral("Kompakt");
    case PanelLayout::tall:
        return QStringLiteral("Hoch");
    }
    return {};
}

QString SettingsPane::layoutDescription(PanelLayout layout)
{
    switch (layout) {
    case PanelLayout::wide:
        return QStringLiteral("Mehr Breite, weniger Tiefe");
    case PanelLayout::balanced:
        return QStringLiteral("Alles nebeneinander");
    case PanelLayout::tall:
        return QStringLiteral("Karten untereinander");
    }
    return {};
}

QSizeF SettingsPane::layoutPreview(PanelLayout layout)
{
    switch (layout) {
    case PanelLayout::wide:
        return {52, 20};
    case PanelLayout::balanced:
        return {32, 20};
    case PanelLayout::tall:
        return {32, 34};
    }
    return {};
}

QString SettingsPane::shortcutText(HistoryShortcut shortcut)
{
    // The keys as the status texts name them; "Aus" where no key is bound.
    return shortcut == HistoryShortcut::off ? QStringLiteral("Aus") : shortcutLabel(shortcut);
}

int SettingsPane::sliderSteps(double low, double high)
{
    return int(std::lround((high - low) / kSliderStep));
}

double SettingsPane::sliderValue(int position, double low, double high)
{
    const int steps = sliderSteps(low, high);
    const int k = std::clamp(position, 0, steps);
    if (k == steps)
        return high;
    // Rounded to the hundredth, so 0.2 + 6 steps is stored as 0.5 and not as 0.5000000001.
    return std::round((low + kSliderStep * k) * 100.0) / 100.0;
}

int SettingsPane::sliderPosition(double value, double low, double high)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(int(std::lround((value - low) / kSliderStep)), 0, sliderSteps(low, high));
}

void SettingsPane::openSettings(SettingsLinks& links, const QString& anchor)
{
    // The panel stays open, and what became of it is not shown.
    links.openAnchor(anchor);
}

// --- SettingsPane: the frame

SettingsPane::SettingsPane(Model& model, Preferences& preferences, PermissionStore& permissions, Productivity& store,
    Blocks blocks, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_preferences(preferences)
    , m_permissions(permissions)
    , m_store(store)
    , m_blocks(std::move(blocks))
    , m_picker(new kit::SegmentedControl(kSections, this))
    , m_scroll(new QScrollArea(this))
    , m_version(kit::plainLabel(kVersion, 9, QFont::Normal, kit::grey(), this))
    , m_quit(new kit::PushButton(QStringLiteral("Beenden"), 10, this))
{
    QVBoxLayout* stack = column(this, 10);
    m_picker->setAccessibleName(QStringLiteral("Bereich"));
    stack->addWidget(m_picker);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    kit::styleScrollBar(m_scroll->verticalScrollBar());
    stack->addWidget(m_scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addWidget(m_version, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    footer->addWidget(m_quit, 0, Qt::AlignVCenter);
    stack->addLayout(footer);

    connect(m_picker, &kit::SegmentedControl::currentChanged, this, [this](int index) {
        if (index >= 0 && index < kSections.size())
            m_model.setSettingsSection(kSections[index]);
    });
    connect(m_quit, &QAbstractButton::clicked, this, [this] { m_model.platform().processes.terminate(); });
    connect(&m_model, &Model::settingsSectionChanged, this, &SettingsPane::showSection);

    // The observed stores; a change anywhere brings every control of the section up to date.
    connect(&m_preferences, &Preferences::valuesChanged, this, &SettingsPane::refresh);
    connect(&m_store, &Productivity::miniChanged, this, &SettingsPane::refresh);
    for (auto signal : {&Model::hotkeyStatusChanged, &Model::trustedChanged})
        connect(&m_model, signal, this, &SettingsPane::refresh);
    for (auto signal : {&ClipboardHistory::recordingChanged, &ClipboardHistory::storageErrorChanged})
        connect(&m_model.clipboardHistory(), signal, this, &SettingsPane::refresh);
    for (auto signal : {&MediaPlayback::enabledChanged, &MediaPlayback::statusChanged})
        connect(&m_model.mediaPlayback(), signal, this, &SettingsPane::refresh);
    for (auto signal : {&PermissionStore::accessibilityTrustChanged, &PermissionStore::screenCaptureChanged})
        connect(&m_permissions, signal, this, &SettingsPane::refresh);

    showSection();
}

void SettingsPane::showSection()
{
    m_picker->setCurrent(int(kSections.indexOf(m_model.settingsSection())));
    const Section section = sectionShown(m_model.settingsSection());
    if (m_section && section == m_shown)
        return;
    m_shown = section;
    m_followers.clear();
    QWidget* view = nullptr;
    if (section == Section::menuBar) {
        // Placed as it is, without the stack of the other sections.
        view = m_blocks.menuBar ? m_blocks.menuBar(nullptr) : new QWidget;
    } else {
        view = new QWidget;
        view->setFont(kit::font(12));
        QVBoxLayout* rows = column(view, 14, 2);
        switch (section) {
        case Section::appearance:
            rows->addWidget(appearance(view));
            break;
        case Section::interaction:
            rows->addWidget(interaction(view));
            break;
        case Section::dataAndFocus:
            rows->addWidget(dataAndFocus(view));
            break;
        case Section::menuBar:
        case Section::connections:
            rows->addWidget(connections(view));
            break;
        }
        rows->addStretch(1);
    }
    view->setAutoFillBackground(false);
    // The old section may be where the change came from, so it goes once its event is done.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(view);
    m_section = view;
}

void SettingsPane::follow(std::function<void()> apply)
{
    apply();
    m_followers.push_back(std::move(apply));
}

void SettingsPane::refresh()
{
    for (const auto& apply : m_followers)
        apply();
}

template <typename T> SettingsPane::Binding<T> SettingsPane::preference(T PreferenceValues::*field)
{
    return {[this, field] { return m_preferences.values().*field; },
        [this, field](T value) { m_preferences.update([&](PreferenceValues& v) { v.*field = value; }); }};
}

QWidget* SettingsPane::switchRow(const QString& label, Binding<bool> binding, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* text = kit::plainLabel(label, 12, QFont::Normal, Qt::white, row);
    text->setWordWrap(true);
    line->addWidget(text, 1, Qt::AlignVCenter);
    auto* toggle = new kit::Switch(label, row);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    connect(toggle, &QAbstractButton::toggled, row, [set = binding.set](bool on) { set(on); });
    follow([toggle, get = binding.get] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(get());
    });
    return row;
}

kit::SliderRow* SettingsPane::sliderRow(
    const QString& title, Binding<double> binding, double low, double high, QWidget* parent)
{
    auto* row = new kit::SliderRow(title, 0, sliderSteps(low, high), parent);
    row->setTitleWidth(106);
    row->setValueWidth(48);
    row->slider()->setSingleStep(1);
    row->slider()->setPageStep(1);
    // A screen reader hears the seconds, not the position.
    row->slider()->setUnit(kSliderStep, low);
    row->setValueText([low, high](int position) { return secondsText(sliderValue(position, low, high)); });
    // Every step of a drag is written.
    connect(row, &kit::SliderRow::valueChanged, row,
        [low, high, set = binding.set](int position) { set(sliderValue(position, low, high)); });
    follow([row, low, high, get = binding.get] {
        const QSignalBlocker quiet(row);
        const double value = get();
        row->setValue(sliderPosition(value, low, high));
        row->showText(secondsText(value));
    });
    return row;
}

QWidget* SettingsPane::permissionRow(
    std::function<QString()> text, std::function<QString()> symbol, std::function<void()> open, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* icon = new QLabel(row);
    icon->setFixedSize(14, 14);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel* label = kit::plainLabel(QString(), 12, QFont::Normal, Qt::white, row);
    line->addWidget(label, 0, Qt::AlignVCenter);
    line->addStretch(1);
    kit::PushButton* openButton = pushButton(QStringLiteral("Öffnen"), row);
    line->addWidget(openButton, 0, Qt::AlignVCenter);
    connect(openButton, &QAbstractButton::clicked, row, [open = std::move(open)] { open(); });
    follow([icon, label, text = std::move(text), symbol = std::move(symbol)] {
        const QString name = symbol();
        const QColor& ink = name == QStringLiteral("checkmark.circle") ? kit::accent() : kit::grey();
        icon->setPixmap(kit::symbolPixmap(name, ink, 14, icon->devicePixelRatioF()));
        // The symbol belongs to the text beside it, which a screen reader reads; its name is no word.
        icon->setProperty("symbol", name);
        label->setText(text());
    });
    return row;
}

// --- The sections

QWidget* SettingsPane::appearance(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* rows = column(section, 14);

    kit::PushButton* replay = pushButton(QStringLiteral("Einführung & Berechtigungen erneut öffnen"), section);
    connect(replay, &QAbstractButton::clicked, section, [this] {
        if (m_model.startWelcome)
            m_model.startWelcome();
    });
    rows->addWidget(replay, 0, Qt::AlignLeft);
    rows->addWidget(caption(QStringLiteral("DEINE FORM"), section));

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    for (PanelLayout layout : kAllPanelLayouts) {
        auto* tile = new LayoutTile(layout, section);
        tiles->addWidget(tile, 1, Qt::AlignVCenter);
        connect(tile, &QAbstractButton::clicked, tile, [this, layout] {
            // Also the tile already chosen writes both: the record is stored and applied again.
            m_preferences.update([layout](PreferenceValues& v) { v.layout = layout; });
            m_store.setMini(false);
        });
        follow([this, tile] { tile->setSelected(tile->layout() == m_preferences.values().layout); });
    }
    rows->addLayout(tiles);

    QLabel* description = note(QString(), kit::grey(), section);
    follow([this, description] {
        description->setText(layoutDescription(m_preferences.values().layout)
            + QStringLiteral(" · Änderungen werden sofort übernommen."));
    });
    rows->addWidget(description);

    rows->addWidget(switchRow(QStringLiteral("Übersicht im Mini-Modus öffnen"),
        {[this] { return m_store.mini(); }, [this](bool on) { m_store.setMini(on); }}, section));
    rows->addWidget(switchRow(
        QStringLiteral("Letzten Bereich beim Öffnen behalten"), preference(&PreferenceValues::rememberPage), section));
    rows->addWidget(switchRow(QStringLiteral("Sanfte Größenwechsel"), preference(&PreferenceValues::animate), section));
    rows->addWidget(switchRow(
        QStringLiteral("Auf dem Hauptbildschirm anzeigen"), preference(&PreferenceValues::screenMain), section));
    rows->addWidget(note(QStringLiteral("Sonst bevorzugt Kestrum das Display mit Notch."), kit::grey(), section));
    return section;
}

QWidget* SettingsPane::interaction(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* rows = column(section, 14);

    Model& model = m_model;
    if (m_blocks.trackToast)
        rows->addWidget(m_blocks.trackToast(section));
    rows->addWidget(divider(section));
    rows->addWidget(new LoginItemSettings(
        model.loginItem(), [&model](bool on) { model.loginItem().setEnabled(on, *model.defaults()); },
        [&model] { model.platform().desktop.open(model.loginItem().managementLocation()); }, section));
    rows->addWidget(divider(section));

    rows->addWidget(switchRow(QStringLiteral("Beim Darüberfahren öffnen und beim Verlassen schließen"),
        preference(&PreferenceValues::hover), section));
    rows->addWidget(
        sliderRow(QStringLiteral("Öffnen nach"), preference(&PreferenceValues::openDelay), 0.0, 0.8, section));
    rows->addWidget(
        sliderRow(QStringLiteral("Schließen nach"), preference(&PreferenceValues::closeDelay), 0.2, 1.5, section));
    rows->addWidget(note(QStringLiteral("Die Stecknadel hält das Panel offen. Beim Ziehen, in Menüs und in "
                                        "Dateidialogen bleibt es ebenfalls geöffnet."),
        kit::grey(), section));
    rows->addWidget(divider(section));

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(8);
    pickerRow->addWidget(kit::plainLabel(QStringLiteral("Copy-Verlauf"), 12, QFont::Normal, Qt::white, section));
    QStringList choices;
    for (HistoryShortcut choice : kAllHistoryShortcuts)
        choices << shortcutText(choice);
    auto* shortcut = new kit::PopUpButton(choices, 12, section);
    kit::setChoiceTitle(shortcut, QStringLiteral("Copy-Verlauf"));
    pickerRow->addWidget(shortcut);
    pickerRow->addStretch(1);
    rows->addLayout(pickerRow);
    const Binding<HistoryShortcut> chosen = preference(&PreferenceValues::shortcut);
    connect(shortcut, &QComboBox::activated, shortcut, [set = chosen.set](int index) {
        if (index >= 0 && index < int(kAllHistoryShortcuts.size()))
            set(kAllHistoryShortcuts[size_t(index)]);
    });
    follow([shortcut, get = chosen.get] {
        const QSignalBlocker quiet(shortcut);
        const auto at = std::find(kAllHistoryShortcuts.begin(), kAllHistoryShortcuts.end(), get());
        shortcut->setCurrentIndex(int(at - kAllHistoryShortcuts.begin()));
    });
    QLabel* status = note(QString(), kit::grey(), section);
    follow([this, status] { status->setText(m_model.hotkeyStatus()); });
    rows->addWidget(status);

    rows->addWidget(switchRow(QStringLiteral("Menübefehle beim Halten von Command anzeigen"),
        preference(&PreferenceValues::commands), section));
    rows->addWidget(
        sliderRow(QStringLiteral("Command halten"), preference(&PreferenceValues::commandDelay), 0.5, 2.0, section));
    return section;
}

QWidget* SettingsPane::dataAndFocus(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* rows = column(section, 14);

    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(8);
    QLabel* minutes = kit::plainLabel(QString(), 12, QFont::Normal, Qt::white, section);
    stepper->addWidget(minutes, 0, Qt::AlignVCenter);
    auto* less = new kit::SymbolButton(QStringLiteral("minus"), QStringLiteral("Weniger"), section);
    auto* more = new kit::SymbolButton(QStringLiteral("plus"), QStringLiteral("Mehr"), section);
    for (kit::SymbolButton* step : {less, more}) {
        step->setSymbolSize(10);
        step->setDisc(kit::white(0.10));
        step->setFixedSize(22, 22);
        stepper->addWidget(step, 0, Qt::AlignVCenter);
    }
    stepper->addStretch(1);
    rows->addLayout(stepper);
    const Binding<qint64> focus = preference(&PreferenceValues::focusMinutes);
    for (auto [step, delta] : {std::pair{less, -1}, std::pair{more, 1}}) {
        connect(step, &QAbstractButton::clicked, step,
            [focus, delta] { focus.set(std::clamp(focus.get() + delta, kFocusMinimum, kFocusMaximum)); });
    }
    follow([minutes, less, more, get = focus.get] {
        const qint64 value = get();
        minutes->setText(focusText(value));
        // The stepper's buttons are heard with the value they change.
        less->setAccessibleDescription(focusText(value));
        more->setAccessibleDescription(focusText(value));
        less->setEnabled(value > kFocusMinimum);
        more->setEnabled(value < kFocusMaximum);
    });

    kit::PushButton* reset = pushButton(QStringLiteral("Fokus jetzt auf Standard zurücksetzen"), section);
    connect(reset, &QAbstractButton::clicked, section,
        [this] { m_model.setDuration(m_preferences.values().focusMinutes); });
    rows->addWidget(reset, 0, Qt::AlignLeft);
    rows->addWidget(
        switchRow(QStringLiteral("Ton am Ende der Fokuszeit"), preference(&PreferenceValues::focusSound), section));
    rows->addWidget(divider(section));

    rows->addWidget(switchRow(QStringLiteral("Copy-Verlauf erfassen"),
        {[this] { return m_model.clipboardHistory().recording(); },
            [this](bool on) { m_model.clipboardHistory().setRecording(on); }},
        section));
    rows->addWidget(note(QStringLiteral("Alle erfassten Kopien bleiben auf diesem Mac gespeichert – ohne automatische "
                                        "Begrenzung oder Ablaufdatum. Lösche einzelne Einträge im Verlauf oder leere "
                                        "alles einschließlich Favoriten. Vertraulich markierte Kopien werden "
                                        "weiterhin ausgelassen."),
        kit::grey(), section));
    QLabel* error = note(QString(), kit::orange(), section);
    follow([this, error] {
        error->setText(m_model.clipboardHistory().storageError());
        error->setVisible(!m_model.clipboardHistory().storageError().isEmpty());
    });
    rows->addWidget(error);
    kit::PushButton* clear = pushButton(QStringLiteral("Verlauf vollständig leeren"), section);
    connect(clear, &QAbstractButton::clicked, section, [this] { m_model.clearHistory(); });
    rows->addWidget(clear, 0, Qt::AlignLeft);
    return section;
}

QWidget* SettingsPane::connections(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* rows = column(section, 14);

    kit::PushButton* weather = pushButton(QStringLiteral("Ort & Wetter einrichten"), section);
    connect(weather, &QAbstractButton::clicked, section, [this] { m_model.setPage(Page::weather); });
    rows->addWidget(weather, 0, Qt::AlignLeft);
    rows->addWidget(divider(section));

    rows->addWidget(switchRow(QStringLiteral("Apple Music und Spotify verbinden"),
        {[this] { return m_model.mediaPlayback().enabled(); },
            [this](bool on) { m_model.mediaPlayback().setEnabled(on); }},
        section));
    QLabel* mediaStatus = note(QString(), kit::grey(), section);
    follow([this, mediaStatus] { mediaStatus->setText(m_model.mediaPlayback().status()); });
    rows->addWidget(mediaStatus);
    rows->addWidget(new AutomationPermissions(m_permissions, section));
    // Left out where this desktop has no such pane.
    if (m_model.hasPermissionSettings(kAutomationAnchor)) {
        kit::PushButton* automation = pushButton(QStringLiteral("Automation-Einstellungen öffnen"), section);
        connect(automation, &QAbstractButton::clicked, section,
            [this] { openSettings(m_model.platform().settingsLinks, kAutomationAnchor); });
        rows->addWidget(automation, 0, Qt::AlignLeft);
    }
    rows->addWidget(divider(section));

    rows->addWidget(permissionRow(
        [this] {
            return m_permissions.accessibility() ? QStringLiteral("Bedienungshilfen freigegeben")
                                                 : QStringLiteral("Bedienungshilfen nicht freigegeben");
        },
        [this] { return accessSymbol(m_model.trusted()); }, [this] { m_model.accessibility(); }, section));
    rows->addWidget(
        note(QStringLiteral(
                 "Erforderlich, um Menü-Kurzbefehle der aktiven App zu lesen. Versteckte App-Befehle können fehlen."),
            kit::grey(), section));
    rows->addWidget(divider(section));

    rows->addWidget(permissionRow(
        [this] {
            return m_permissions.screenCapture() ? QStringLiteral("Bildschirmaufnahme freigegeben")
                                                 : QStringLiteral("Bildschirmaufnahme nicht freigegeben");
        },
        [this] { return captureSymbol(m_permissions.screenCapture()); },
        [this] {
            Model& model = m_model;
            if (model.close)
                model.close();
            model.platform().screenCapture.request();
            model.refreshPermissions();
            if (!model.permissions().screenCapture())
                model.openPermissionSettings(kScreenCaptureAnchor);
        },
        section));
    rows->addWidget(new PermissionRefresh(m_model, m_model.permissions(), section));
    rows->addWidget(note(QStringLiteral("Musik: Music und Spotify, keine Browser-Player. Geräte: MacBook-Akku und "
                                        "Bluetooth-Audio, noch keine AirPods-Akkustände. Aktivität zeigt eigene "
                                        "Ereignisse, keine fremden Benachrichtigungen."),
        kit::grey(), section));
    return section;
}

} // namespace kestrum
