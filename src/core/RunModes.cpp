// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RunModes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kestrum {

RunMode runModeFor(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--permission-probe")))
        return RunMode::permissionProbe;
    if (arguments.contains(QStringLiteral("--self-test")))
        return RunMode::selfTest;
    return RunMode::normal;
}

QString permissionProbeLine(Accessibility& accessibility, ScreenCaptureAccess& screenCapture)
{
    QJsonObject o;
    o[QStringLiteral("accessibility")] = accessibility.isProcessTrusted(false);
    o[QStringLiteral("screenCapture")] = screenCapture.preflight();
    // Compact QJsonDocument output has its keys sorted.
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return {};
    return text;
}

} // namespace kestrum
