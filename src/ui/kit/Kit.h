// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <QTime>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QScrollBar;
class QWidget;

namespace kestrum::kit {

// The one highlight colour of every view.
const QColor& accent();
// The near-black ground of the panel, like a real notch.
const QColor& panelGround();
// Secondary text and quiet symbols.
const QColor& grey();
// Warnings and devices in use.
const QColor& orange();
// White at the given opacity (0…1), the panel's fills and soft foregrounds.
QColor white(double opacity);

// The system font at a size in points; a point is one device-independent pixel.
QFont font(int points, QFont::Weight weight = QFont::Normal);

// A time of day in the locale's short form, without seconds even where that form has them.
QString hoursAndMinutes(const QTime& time, const QLocale& locale);

// A label for data from outside: always plain text, never rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// The same in a font and colour of the kit.
QLabel* plainLabel(
    const QString& text, int points, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr);
// The same, wrapped at words.
QLabel* wrappedLabel(
    const QString& text, int points, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr);
void setLabelColour(QLabel* label, const QColor& colour);
// The tooltip that shows `text` as it stands. Qt takes a tooltip for rich text when it looks like
// markup: such a text is escaped inside a rich-text wrapper, any other stays as it is (escaped, an
// ampersand would show as "&amp;").
QString tooltipText(const QString& text);
// Shows `text` literally as the widget's tooltip and hands it, plain, to screen readers as the
// accessible description (which they would otherwise read from the tooltip, wrapper and all).
void setToolTipText(QWidget* widget, const QString& text);
// A help text: the tooltip and, for screen readers, the accessible name.
void setHelp(QWidget* widget, const QString& help);
// What a pop-up of choices sets, for screen readers. On Linux Qt names a combo box by its current
// choice, which is what a screen reader should hear as its value; the title goes with it as the
// description.
void setChoiceTitle(QComboBox* box, const QString& title);

// A slim scroll bar, either way, that shows only its handle.
void styleScrollBar(QScrollBar* bar);

// The panel's dark colours for Qt's Fusion style.
QPalette darkPalette();
// The rounded-border look of a single-line text field on the dark ground.
void styleTextField(QLineEdit* field);

// Dark Fusion look on a widget tree, independent of the desktop theme.
void applyDarkStyle(QWidget* root);
// The same for the whole application, so windows of Qt's own follow it too.
void applyDarkLook();

// A scroll area without frame or horizontal bar, whose vertical bar is thin and quiet on the
// dark ground and whose viewport lets the ground show.
void makeQuietScrollArea(QScrollArea* area);

} // namespace kestrum::kit
