// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/OwnDialogs.h"

#include <QGuiApplication>
#include <QWindow>

namespace kestrum {

QList<QWindow*> ownDialogs()
{
    QList<QWindow*> out;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return out;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        const Qt::WindowFlags flags = w->flags();
        if (w->handle() && w->isVisible() && (flags & Qt::WindowType_Mask) == Qt::Dialog
            && !(flags & Qt::BypassWindowManagerHint))
            out.append(w);
    }
    return out;
}

} // namespace kestrum
