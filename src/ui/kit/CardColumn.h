// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QHBoxLayout;
class QString;
class QVBoxLayout;
class QWidget;

namespace kestrum::kit {

class Card;

// The outer shape the music and focus cards share, so that they fill a row side by side: 164
// points high, the full width offered, 12 points of padding; returns the card's column.
QVBoxLayout* cardColumn(Card* card);
// A card's header: a symbol and a title in bold capitals of the accent colour, 12 points high;
// returns the row for what follows on the right.
QHBoxLayout* cardHeader(
    QWidget* card, QVBoxLayout* column, const QString& symbol, int symbolSize, const QString& title);

} // namespace kestrum::kit
