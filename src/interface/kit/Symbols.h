#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kestrum::kit {

// The symbol of that name from the bundled set, tinted; a themed icon of the desktop where the
// set has none; an empty icon otherwise.
QIcon symbol(const QString& name, const QColor& tint = Qt::white, int size = 32);
QPixmap symbolPixmap(const QString& name, const QColor& tint, int px, qreal dpr = 1.0);

} // namespace kestrum::kit
