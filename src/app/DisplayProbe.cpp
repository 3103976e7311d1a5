// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DisplayProbe.h"

#include <QtGlobal>

#include <xcb/xcb.h>

namespace kestrum {

DisplayProbe::DisplayProbe()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        m_problem = QByteArrayLiteral("no X display (DISPLAY is not set)");
        return;
    }
    m_connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        m_problem = QByteArrayLiteral("the X display ") + display + QByteArrayLiteral(" cannot be opened");
}

DisplayProbe::~DisplayProbe()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

} // namespace kestrum
