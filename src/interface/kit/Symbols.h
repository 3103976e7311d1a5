#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace kestrum::kit {

// The symbol of that name from the bundled set, tinted; a themed icon of the desktop where the
// set has none; an empty icon otherwise.
QIcon symbol(const QString& name, const QColor& tint = Qt::white, int size = 32);

} // namespace kestrum::kit
