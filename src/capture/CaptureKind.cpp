// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureKind.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace kestrum::capture {

QString name(CaptureKind kind)
{
    return kind == CaptureKind::screenshot ? QStringLiteral("Screenshot") : QStringLiteral("Bildschirmaufnahme");
}

QString extension(CaptureKind kind)
{
    return kind == CaptureKind::screenshot ? QStringLiteral("png") : QStringLiteral("mov");
}

QString typeName(CaptureKind kind)
{
    return kind == CaptureKind::screenshot ? QStringLiteral("PNG") : QStringLiteral("QuickTime");
}

QString hint(CaptureKind kind)
{
    return kind == CaptureKind::screenshot
        ? QStringLiteral("Bereich aufziehen; Leertaste wählt ein Fenster. Escape bricht ab.")
        : QStringLiteral("Bereich wählen und in der macOS-Leiste Aufnahme starten. Beenden über Stopp in der "
                         "Menüleiste.");
}

QStringList arguments(CaptureKind kind, const QUrl& destination)
{
    const QString path = destination.toLocalFile();
    if (kind == CaptureKind::screenshot)
        return {QStringLiteral("-i"), QStringLiteral("-t"), QStringLiteral("png"), path};
    return {QStringLiteral("-i"), QStringLiteral("-U"), QStringLiteral("-J"), QStringLiteral("video"), path};
}

QString proposedName(CaptureKind kind, const QDateTime& now, const QLocale& locale)
{
    // Qt has no medium time style; it is the short one with seconds.
    QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("ss"))) {
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
    }
    QString text = locale.toString(now, format);
    text.replace(QLatin1Char(':'), QLatin1Char('-'));
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Kestrum-") + text + QLatin1Char('.') + extension(kind);
}

QString temporaryPath(CaptureKind kind, const QUrl& destination, const QString& uuid)
{
    const QString folder = QFileInfo(destination.toLocalFile()).absolutePath();
    return folder + QStringLiteral("/.pelvarine-") + uuid + QLatin1Char('.') + extension(kind);
}

QString errorText(const QByteArray& standardError)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(standardError);
    if (decoder.hasError())
        return {};
    return text.trimmed();
}

QString failureText(const QString& errorText)
{
    if (errorText.isEmpty())
        return kNoFile;
    // The first 240 characters as the user sees them.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, errorText);
    qsizetype end = errorText.size();
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == 240) {
            end = graphemes.position();
            break;
        }
    }
    return kNoCapture + errorText.left(end);
}

} // namespace kestrum::capture
