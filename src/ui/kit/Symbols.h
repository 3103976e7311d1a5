// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;

namespace kestrum::kit {

// The views name their icons like "pin.fill" or "doc.on.clipboard". One table maps each name to
// a monochrome SVG bundled under :/symbols; it is drawn in the caller's tint, so one drawing
// serves every colour. Nothing comes from the desktop's icon theme: the panel looks the same on
// every desktop.
//
// Symbol names in src are written as string literals in one of these places, so that a test can
// find every name in use and check it against the table:
//  - in a call of symbol() or symbolPixmap(), or as the argument for a parameter named `symbol`
//    of any function, constructor or lambda (SymbolButton, emptyState(), ...);
//  - in a return statement of a function whose name ends in Symbol (pinSymbol(), ...);
//  - in the initialiser of a variable or table whose name contains Symbol, or in the `symbol`
//    field of a table's row.

// The symbol tinted, with pixmaps for 1x and 2x screens; a null icon for an unknown name.
QIcon symbol(const QString& name, const QColor& tint = Qt::white, int size = 32);
// The symbol tinted, px device-independent pixels square at that pixel ratio; a null pixmap for
// an unknown name. Rendered once per name, tint, size and ratio, then served from a cache.
QPixmap symbolPixmap(const QString& name, const QColor& tint, int px, qreal dpr = 1.0);

// The names of the table, sorted.
QStringList symbolNames();

// A play button's symbol: pause while its media plays or its timer runs, play otherwise.
QString playSymbol(bool running);
bool hasSymbol(const QString& name);
// The bundled drawing of a name, a resource path; empty for an unknown name.
QString symbolFile(const QString& name);

// A label that shows a symbol in the accent colour, px points square.
void setSymbolLabel(QLabel* label, const QString& symbol, int px);

} // namespace kestrum::kit
