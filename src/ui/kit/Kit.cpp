#include "ui/kit/Kit.h"

#include "ui/kit/Symbols.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrum::kit {

const QColor& accent()
{
    static const QColor colour = QColor::fromRgbF(0.70f, 0.91f, 0.48f, 1.0f);
    return colour;
}

const QColor& panelGround()
{
    static const QColor colour = QColor::fromRgbF(0.035f, 0.04f, 0.043f, 1.0f);
    return colour;
}

const QColor& grey()
{
    static const QColor colour(142, 142, 147);
    return colour;
}

const QColor& orange()
{
    static const QColor colour(255, 159, 10);
    return colour;
}

QColor white(double opacity)
{
    return QColor(255, 255, 255, int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0)));
}

QFont font(int points, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(points);
    f.setWeight(weight);
    return f;
}

QString hoursAndMinutes(const QTime& time, const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[^Hhm]?s+"));
    return locale.toString(time, locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* plainLabel(const QString& text, int points, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setFont(font(points, weight));
    setLabelColour(label, colour);
    return label;
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QString tooltipText(const QString& text)
{
    return text.toHtmlEscaped();
}

void setHelp(QWidget* widget, const QString& help)
{
    widget->setToolTip(tooltipText(help));
    widget->setAccessibleName(help);
}

void styleScrollBar(QScrollBar* bar)
{
    bar->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(255,255,255,100); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

void applyDarkStyle(QWidget* root)
{
    static QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (fusion)
        root->setStyle(fusion);
    QPalette p;
    p.setColor(QPalette::Window, panelGround());
    p.setColor(QPalette::Base, QColor(255, 255, 255, 12));
    p.setColor(QPalette::AlternateBase, QColor(255, 255, 255, 9));
    p.setColor(QPalette::Button, QColor(255, 255, 255, 12));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    p.setColor(QPalette::Highlight, accent());
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, QColor(28, 29, 31));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    // Fusion embosses disabled menu rows with the light colour, which on dark ground is a smear.
    p.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    root->setPalette(p);
}

namespace {

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// --- SymbolButton

SymbolButton::SymbolButton(const QString& symbol, const QString& help, QWidget* parent)
    : QToolButton(parent)
    , m_symbol(symbol)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(24, 24);
    if (!help.isEmpty())
        setHelp(this, help);
}

void SymbolButton::setSymbol(const QString& symbol, const QColor& tint)
{
    m_symbol = symbol;
    m_tint = tint;
    update();
}

void SymbolButton::setSymbolSize(int points)
{
    m_symbolSize = points;
    update();
}

void SymbolButton::setDisc(const QColor& colour)
{
    m_disc = colour;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_disc.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? m_disc.darker(115) : m_disc);
        const double d = std::min(width(), height());
        p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
    } else if (isDown())
        p.fillPath(roundedRect(QRectF(rect()), 6), white(0.14));
    else if (underMouse() && isEnabled())
        p.fillPath(roundedRect(QRectF(rect()), 6), white(0.08));
    QColor tint = m_tint;
    if (!isEnabled())
        tint.setAlphaF(tint.alphaF() * 0.4f);
    const QPixmap icon = symbolPixmap(m_symbol, tint, m_symbolSize, devicePixelRatioF());
    const QSizeF size = QSizeF(icon.size()) / icon.devicePixelRatio();
    p.drawPixmap(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), icon);
}

// --- TextButton

TextButton::TextButton(const QString& text, int points, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setFont(kit::font(points));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void TextButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

QSize TextButton::sizeHint() const
{
    const int icon = m_symbol.isEmpty() ? 0 : font().pixelSize() + 5;
    return {icon + fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height() + 2};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = m_colour;
    if (isDown() || !isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.6f);
    int x = 1;
    if (!m_symbol.isEmpty()) {
        const int size = font().pixelSize();
        p.drawPixmap(QPointF(x, (height() - size) / 2.0), symbolPixmap(m_symbol, ink, size, devicePixelRatioF()));
        x += size + 5;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

// --- PushButton

namespace {
void installAccessibleFactory();
} // namespace

PushButton::PushButton(const QString& text, int points, QWidget* parent)
    : QAbstractButton(parent)
{
    installAccessibleFactory();
    setText(text);
    setFont(kit::font(points));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PushButton::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void PushButton::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

QSize PushButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 20, fontMetrics().height() + 8};
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_fill.isValid()) {
        const QColor fill
            = isDown() ? m_fill.darker(115) : (underMouse() && isEnabled() ? m_fill.lighter(108) : m_fill);
        p.fillPath(roundedRect(r, 6.0), fill);
    } else {
        const double ground = isDown() ? 0.20 : (underMouse() && isEnabled() ? 0.15 : 0.10);
        p.fillPath(roundedRect(r, 5.0), white(ground));
    }
    p.setPen(m_tint);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- TabButton

namespace {

// Screen readers know a tab as a page tab that is selected, not as a check box.
class TabAccessible : public QAccessibleWidget {
public:
    explicit TabAccessible(TabButton* tab)
        : QAccessibleWidget(tab, QAccessible::PageTab)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tab()->selected();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            tab()->click();
    }

private:
    TabButton* tab() const { return static_cast<TabButton*>(widget()); }
};

// A capsule is a button whose value says whether it is the chosen one.
class CapsuleAccessible : public QAccessibleWidget {
public:
    explicit CapsuleAccessible(Capsule* capsule)
        : QAccessibleWidget(capsule, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Value)
            return static_cast<Capsule*>(widget())->accessibleValue();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<Capsule*>(widget())->click();
    }
};

// A push button draws its text as it is, an ampersand included, so a screen reader hears the same
// text rather than one read as a mnemonic.
class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(PushButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<PushButton*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            static_cast<PushButton*>(widget())->click();
    }
};

QAccessibleInterface* kitAccessible(const QString& key, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (key == QLatin1String("kestrum::kit::TabButton"))
        return new TabAccessible(static_cast<TabButton*>(object));
    if (key == QLatin1String("kestrum::kit::Capsule"))
        return new CapsuleAccessible(static_cast<Capsule*>(object));
    if (key == QLatin1String("kestrum::kit::PushButton"))
        return new PushButtonAccessible(static_cast<PushButton*>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(kitAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TabButton::TabButton(const QString& symbol, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    installAccessibleFactory();
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setHelp(this, label);
    setFont(kit::font(11, QFont::Medium));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TabButton::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    update();
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TabButton::setLabelShown(bool shown)
{
    m_labelShown = shown;
    update();
}

QSize TabButton::sizeHint() const
{
    const int label = m_labelShown ? fontMetrics().horizontalAdvance(text()) + 6 : 0;
    return {12 + 14 + label + 12, 30};
}

QSize TabButton::minimumSizeHint() const
{
    return {30, 30};
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    QColor ground = on ? accent() : white(0.04);
    if (!on && underMouse())
        ground = white(0.08);
    p.fillPath(roundedRect(QRectF(rect()), 9), ground);

    const QColor ink = on ? QColor(Qt::black) : grey();
    const int iconSize = 14;
    const QPixmap icon = symbolPixmap(m_symbol, ink, iconSize, devicePixelRatioF());
    const int spacing = 6;
    const int room = width() - 8;
    QString label;
    if (m_labelShown) {
        const int textRoom = room - iconSize - spacing;
        label = textRoom > fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2
            ? fontMetrics().elidedText(text(), Qt::ElideRight, textRoom)
            : QString();
    }
    const int contentWidth = iconSize + (label.isEmpty() ? 0 : spacing + fontMetrics().horizontalAdvance(label));
    const int x = (width() - contentWidth) / 2;
    p.drawPixmap(QPointF(x, (height() - iconSize) / 2.0), icon);
    if (!label.isEmpty()) {
        p.setPen(ink);
        p.setFont(kit::font(11, QFont::Medium));
        p.drawText(QRect(x + iconSize + spacing, 0, width() - x - iconSize - spacing, height()),
            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label);
    }
}

// --- Capsule

Capsule::Capsule(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    installAccessibleFactory();
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(kit::font(10, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Capsule::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 20, 22};
}

void Capsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isCheckable() && isChecked();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(
        roundedRect(r, m_radius < 0 ? r.height() / 2.0 : m_radius), on ? accent() : white(underMouse() ? 0.10 : 0.05));
    QColor ink = on ? QColor(Qt::black) : (m_radius < 0 ? white(0.85) : grey());
    if (!isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.45f);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void Capsule::setRadius(int radius)
{
    m_radius = radius;
    update();
}

// --- ClampedText

ClampedText::ClampedText(const QString& text, int points, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setFont(kit::font(points));
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString& text)
{
    // Only what the lines can hold is ever laid out.
    constexpr qsizetype kLaidOut = 2000;
    m_text = text.left(kLaidOut);
    m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    m_text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    setAccessibleName(text.left(200));
    updateGeometry();
    update();
}

void ClampedText::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

QStringList ClampedText::lines(int width) const
{
    QStringList out;
    if (width <= 0)
        return out;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < m_maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        if (i == m_maxLines - 1 && end < m_text.size()) {
            // The last line shows the rest of its paragraph as far as it fits; when more
            // paragraphs follow, it ends in an ellipsis in any case.
            const QString rest = m_text.mid(start);
            const qsizetype lineEnd = rest.indexOf(QChar::LineSeparator);
            QString shown = rest.left(lineEnd);
            if (lineEnd >= 0 && !rest.mid(lineEnd).trimmed().isEmpty())
                shown += QChar(0x2026);
            out << fontMetrics().elidedText(shown, Qt::ElideRight, width);
            break;
        }
        QString piece = m_text.mid(start, end - start);
        while (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        out << piece;
    }
    layout.endLayout();
    return out;
}

int ClampedText::heightForWidth(int width) const
{
    return std::max<qsizetype>(1, lines(width).size()) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const
{
    const int w = std::min(fontMetrics().horizontalAdvance(m_text.left(200)) + 1, 400);
    return {w, heightForWidth(w)};
}

QSize ClampedText::minimumSizeHint() const
{
    return {10, fontMetrics().lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(m_colour);
    p.setFont(font());
    int y = 0;
    for (const QString& line : lines(width())) {
        p.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fontMetrics().lineSpacing();
    }
}

// --- ClampedTextButton

ClampedTextButton::ClampedTextButton(const QString& text, int points, int lines, QWidget* parent)
    : QAbstractButton(parent)
    , m_column(new QVBoxLayout(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text.left(200));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_column->addWidget(new ClampedText(text, points, lines, this));
}

// --- Card

Card::Card(QWidget* parent, int radius, double opacity, double hoverOpacity)
    : QFrame(parent)
    , m_radius(radius)
    , m_opacity(opacity)
    , m_hoverOpacity(hoverOpacity)
{
    if (hoverOpacity >= 0.0)
        setAttribute(Qt::WA_Hover);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool lit = m_hoverOpacity >= 0.0 && underMouse();
    p.fillPath(roundedRect(QRectF(rect()), m_radius), white(lit ? m_hoverOpacity : m_opacity));
}

// --- Switch

Switch::Switch(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const
{
    return {32, 18};
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor ground = isChecked() ? accent() : white(0.16);
    if (!isEnabled())
        ground.setAlphaF(ground.alphaF() * 0.4f);
    p.fillPath(roundedRect(track, track.height() / 2.0), ground);
    const double d = track.height() - 4.0;
    const double x = isChecked() ? track.right() - 2.0 - d : track.left() + 2.0;
    p.setBrush(isChecked() ? QColor(Qt::black) : white(0.9));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(x, track.top() + 2.0, d, d));
}

// --- Picker

Picker::Picker(QWidget* parent)
    : QComboBox(parent)
{
    setFont(kit::font(11));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Picker::sizeHint() const
{
    int text = 0;
    for (int i = 0; i < count(); ++i)
        text = std::max(text, fontMetrics().horizontalAdvance(itemText(i)));
    return {10 + text + 8 + 10 + 8, 24};
}

void Picker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(roundedRect(r, 7), white(underMouse() && isEnabled() ? 0.14 : 0.09));
    const QColor ink = isEnabled() ? QColor(Qt::white) : white(0.35);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(rect().adjusted(10, 0, -26, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(currentText(), Qt::ElideRight, width() - 36));
    const QPixmap chevron = symbolPixmap(QStringLiteral("chevron.up.chevron.down"), ink, 10, devicePixelRatioF());
    p.drawPixmap(QPointF(width() - 18.0, (height() - 10) / 2.0), chevron);
}

// --- SegmentedControl

SegmentedControl::SegmentedControl(const QStringList& segments, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int i = 0; i < segments.size(); ++i) {
        auto* segment = new Capsule(segments[i], this);
        segment->setCheckable(true);
        segment->setRadius(7);
        segment->setFixedHeight(24);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(segment, i);
        row->addWidget(segment);
    }
    m_group->setExclusive(true);
    if (!segments.isEmpty())
        m_group->button(0)->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::currentChanged);
}

int SegmentedControl::current() const
{
    return m_group->checkedId();
}

void SegmentedControl::setCurrent(int index)
{
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; it lets go only while not exclusive.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

QAbstractButton* SegmentedControl::segment(int index) const
{
    return m_group->button(index);
}

// --- PopUpButton

PopUpButton::PopUpButton(const QStringList& choices, int points, QWidget* parent)
    : QComboBox(parent)
{
    setFont(kit::font(points));
    addItems(choices);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    view()->setStyleSheet(QStringLiteral("QAbstractItemView { background: #202124; color: white; border: 1px solid "
                                         "rgba(255,255,255,40); outline: 0; padding: 3px; }"
                                         "QAbstractItemView::item { min-height: 22px; padding: 0 8px; }"
                                         "QAbstractItemView::item:selected { background: %1; color: black; }")
                              .arg(accent().name()));
}

QSize PopUpButton::sizeHint() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    // Text, a gap and the chevron, inside the same margins as a push button.
    return {widest + 10 + 8 + 10 + 10, fontMetrics().height() + 8};
}

QSize PopUpButton::minimumSizeHint() const
{
    return sizeHint();
}

void PopUpButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(roundedRect(r, 5.0), white(underMouse() && isEnabled() ? 0.15 : 0.10));
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect().adjusted(10, 0, -28, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
    const QPointF c(width() - 14.0, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-3.5, -1.5));
    chevron.lineTo(c + QPointF(0, 2.0));
    chevron.lineTo(c + QPointF(3.5, -1.5));
    p.setPen(QPen(white(0.75), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

// --- SliderRow

SliderRow::SliderRow(const QString& title, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_value(plainLabel(QString(), 11, QFont::Medium, grey(), this))
    , m_title(plainLabel(title, 11, QFont::Normal, Qt::white, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_title);
    m_slider->setRange(minimum, maximum);
    m_slider->setAccessibleName(title);
    m_slider->setCursor(Qt::PointingHandCursor);
    // A thin track filled in the accent up to a round knob.
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider { min-height: 16px; }"
        "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,40); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 14px; margin: -5px 0; border-radius: 7px; }")
                                .arg(accent().name()));
    row->addWidget(m_slider, 1);
    m_value->setMinimumWidth(36);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        showValue(v);
        Q_EMIT valueChanged(v);
    });
    showValue(m_slider->value());
}

void SliderRow::setValueText(std::function<QString(int)> text)
{
    m_text = std::move(text);
    showValue(m_slider->value());
}

int SliderRow::value() const
{
    return m_slider->value();
}

void SliderRow::setValue(int value)
{
    m_slider->setValue(value);
}

void SliderRow::setTitleWidth(int width)
{
    m_title->setFixedWidth(width);
}

void SliderRow::setValueWidth(int width)
{
    m_value->setFixedWidth(width);
    m_value->setAlignment(Qt::AlignCenter);
}

void SliderRow::showText(const QString& text)
{
    m_value->setText(text);
}

void SliderRow::showValue(int value)
{
    m_value->setText(m_text ? m_text(value) : QString::number(value));
}

// --- LazyList

// --- Spinner

Spinner::Spinner(const QString& accessibleName, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_colour(colour)
{
    setFixedSize(14, 14);
    setAccessibleName(accessibleName);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent*)
{
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2, 2, 10, 10), -m_angle * 16, 270 * 16);
}

// --- Quiet scroll area

void makeQuietScrollArea(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin, quiet bar on the dark ground.
    styleScrollBar(area->verticalScrollBar());
    area->viewport()->setAutoFillBackground(false);
}

LazyList::LazyList(QWidget* parent, int spacing)
    : QScrollArea(parent)
    , m_body(new QWidget)
    , m_rows(new QVBoxLayout(m_body))
{
    makeQuietScrollArea(this);
    m_body->setAutoFillBackground(false);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(spacing);
    m_rows->addStretch(1);
    setWidget(m_body);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyList::scrolled);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scrolled(verticalScrollBar()->value()); });
}

void LazyList::reset(int count, std::function<QWidget*(int)> row)
{
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_row = std::move(row);
    m_count = std::max(0, count);
    m_built = 0;
    buildMore();
}

void LazyList::buildMore()
{
    const int end = std::min(m_count, m_built + kBatch);
    for (; m_built < end; ++m_built) {
        QWidget* w = m_row(m_built);
        w->setParent(m_body);
        m_rows->insertWidget(m_built, w);
    }
}

QWidget* LazyList::rowAt(int index) const
{
    if (index < 0 || index >= m_built)
        return nullptr;
    return m_rows->itemAt(index)->widget();
}

void LazyList::scrolled(int value)
{
    // Within a screenful of the end: the next batch.
    if (m_built < m_count && value >= verticalScrollBar()->maximum() - viewport()->height())
        buildMore();
}

} // namespace kestrum::kit
