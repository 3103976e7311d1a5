// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandAccess.h"

#include "platform/Accessibility.h"

namespace kestrum {

QString CommandAccess::message(int error, qint64 count)
{
    if (error == ax::kApiDisabled)
        return QStringLiteral("macOS verweigert dieser gestarteten Kestrum-App den Zugriff (AX -25211), auch wenn ein "
                              "alter Eintrag eingeschaltet ist.");
    if (error == ax::kCannotComplete)
        return QStringLiteral("Die ausgewählte App antwortet gerade nicht. Erneut laden oder eine andere App wählen.");
    if (error != ax::kSuccess)
        return QStringLiteral("Menüleiste momentan nicht lesbar (AX ") + QString::number(error)
            + QStringLiteral("). Andere App wählen oder erneut laden.");
    if (count < 1)
        return QStringLiteral("Diese App stellt keine lesbaren Tastenkürzel bereit.");
    return QString::number(count) + QStringLiteral(" Menübefehle geladen.");
}

bool isSystemMenuTitle(const QString& title)
{
    const QString key = title.trimmed().toLower();
    return key == QLatin1String("apple") || key == QString(QChar(0xF8FF));
}

} // namespace kestrum
