// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace kestrum {

// The block shown in place of an empty list: a symbol, a title and a subtitle, centred.
QWidget* emptyState(const QString& symbol, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

} // namespace kestrum
