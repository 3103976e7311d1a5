// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogHoles.h"

#include "platform/linux/OwnDialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace kestrum {

DialogHoles::DialogHoles(QObject* parent)
    : QObject(parent)
{
    // Once the event is handled, so a window that hides no longer counts as visible.
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &DialogHoles::changed);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

DialogHoles::~DialogHoles()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QRegion DialogHoles::within(const QRect& geometry) const
{
    QRegion holes;
    for (QWindow* dialog : ownDialogs())
        holes += dialog->frameGeometry().intersected(geometry);
    return holes.translated(-geometry.topLeft());
}

bool DialogHoles::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
        if (auto* window = qobject_cast<QWindow*>(watched); window && window->isTopLevel()
            && (window->flags() & Qt::WindowType_Mask) == Qt::Dialog)
            m_coalesce.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrum
