// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

namespace kestrum {

ScreenSpace ScreenSpace::current()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSpace(primary ? QRectF(primary->geometry()) : QRectF());
}

} // namespace kestrum
