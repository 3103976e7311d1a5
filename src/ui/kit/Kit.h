// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <QTime>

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
// Tooltips are rich text in Qt; escape outside data before showing it there.
QString tooltipText(const QString& text);
// A help text: the tooltip and, for screen readers, the accessible name.
void setHelp(QWidget* widget, const QString& help);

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
