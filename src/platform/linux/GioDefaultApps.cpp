// SPDX-License-Identifier: GPL-3.0-or-later
// GIO first: its headers name struct members "signals", which Qt's object headers define away.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/linux/GioDefaultApps.h"

namespace kestrum {

QString gioDefaultEntry(const QString& mimeType)
{
    GAppInfo* info = g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE);
    if (!info)
        return {};
    QString path;
    if (G_IS_DESKTOP_APP_INFO(info)) {
        if (const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)))
            path = QString::fromUtf8(file);
    }
    g_object_unref(info);
    return path;
}

} // namespace kestrum
