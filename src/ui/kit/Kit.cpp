// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Kit.h"

#include "ui/kit/Symbols.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QTextDocument>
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

QLabel* wrappedLabel(const QString& text, int points, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, points, weight, colour, parent);
    label->setWordWrap(true);
    return label;
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    // Inside a button a label would otherwise draw in the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
}

QString tooltipText(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void setToolTipText(QWidget* widget, const QString& text)
{
    widget->setToolTip(tooltipText(text));
    widget->setAccessibleDescription(text);
}

void setHelp(QWidget* widget, const QString& help)
{
    setToolTipText(widget, help);
    widget->setAccessibleName(help);
}

void setChoiceTitle(QComboBox* box, const QString& title)
{
    box->setAccessibleName(title);
    box->setAccessibleDescription(title);
}

void styleScrollBar(QScrollBar* bar)
{
    bar->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar:horizontal { background: transparent; height: 6px; margin: 0; }"
        "QScrollBar::handle { background: rgba(255,255,255,60); border-radius: 3px; }"
        "QScrollBar::handle:vertical { min-height: 24px; }"
        "QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::handle:hover { background: rgba(255,255,255,100); }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
}

void styleTextField(QLineEdit* field)
{
    field->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,15); color: white;"
                                        " border: 1px solid rgba(255,255,255,40); border-radius: 6px;"
                                        " padding: 3px 6px; }"
                                        "QLineEdit:focus { border-color: %1; }")
                             .arg(accent().name()));
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, panelGround());
    p.setColor(QPalette::Base, QColor(255, 255, 255, 12));
    p.setColor(QPalette::AlternateBase, QColor(255, 255, 255, 9));
    p.setColor(QPalette::Button, QColor(255, 255, 255, 12));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    p.setColor(QPalette::Highlight, accent());
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, accent());
    p.setColor(QPalette::ToolTipBase, QColor(28, 29, 31));
    p.setColor(QPalette::ToolTipText, Qt::white);
    // Fusion shades bevels, grooves and frames from these; the light defaults draw white
    // squares and borders on the dark ground.
    p.setColor(QPalette::Light, QColor(255, 255, 255, 40));
    p.setColor(QPalette::Midlight, QColor(255, 255, 255, 24));
    p.setColor(QPalette::Mid, QColor(255, 255, 255, 30));
    p.setColor(QPalette::Dark, QColor(0, 0, 0, 160));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 200));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    // Fusion embosses disabled menu rows with the light colour, which on dark ground is a smear.
    p.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    return p;
}

namespace {
QStyle* fusion()
{
    static QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}
} // namespace

void applyDarkStyle(QWidget* root)
{
    if (QStyle* style = fusion())
        root->setStyle(style);
    root->setPalette(darkPalette());
}

void applyDarkLook()
{
    // Windows Qt opens on its own (context menus, combo popups, file panels, message boxes,
    // tooltips) take the application's style and palette, not the panel's.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Fusion mixes its gradients from the button and base colours without their opacity, so a
    // translucent white turns opaque white: these windows get the same colours laid on the ground.
    QPalette p = darkPalette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            const QColor c = p.color(g, r);
            if (c.alpha() == 255 || r == QPalette::NoRole)
                continue;
            const double a = c.alphaF();
            const QColor& ground = panelGround();
            p.setColor(g, r,
                QColor::fromRgbF(float(c.redF() * a + ground.redF() * (1 - a)),
                    float(c.greenF() * a + ground.greenF() * (1 - a)), float(c.blueF() * a + ground.blueF() * (1 - a))));
        }
    }
    QApplication::setPalette(p);
}

void makeQuietScrollArea(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin, quiet bar on the dark ground.
    styleScrollBar(area->verticalScrollBar());
    area->viewport()->setAutoFillBackground(false);
}

} // namespace kestrum::kit
