// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kestrum {

// What a capture makes: a screenshot (PNG) or a screen recording (QuickTime movie).
enum class CaptureKind { screenshot, video };

namespace capture {

// Its name in titles and messages.
QString name(CaptureKind kind);
QString extension(CaptureKind kind);
// The one file type the save panel allows, by name.
QString typeName(CaptureKind kind);
// What the status line says while the tool runs.
QString hint(CaptureKind kind);
// The screenshot tool's argument list; the path is the last argument, exactly as given.
QStringList arguments(CaptureKind kind, const QUrl& destination);

// The file name the save panel proposes: "Kestrum-", the locale's short date and medium time
// with every ":" and then every "/" replaced by "-", the extension.
QString proposedName(CaptureKind kind, const QDateTime& now, const QLocale& locale);
// The hidden file beside the destination that the tool writes to.
QString temporaryPath(CaptureKind kind, const QUrl& destination, const QString& uuid);

// The tool's standard error as text: empty unless it is valid UTF-8, trimmed at both ends.
QString errorText(const QByteArray& standardError);
// The status after a capture without a usable file.
QString failureText(const QString& errorText);

inline const QString kSaveMessage
    = QStringLiteral("Danach wählst du den Bildschirmbereich. Escape bricht die Auswahl ab.");
inline const QString kStartFailed = QStringLiteral("Bildschirmaufnahme konnte nicht gestartet werden: ");
inline const QString kNoFile = QStringLiteral("Auswahl abgebrochen oder keine Datei erstellt.");
inline const QString kNoCapture = QStringLiteral("Keine Aufnahme erstellt. ");
inline const QString kSaveFailed = QStringLiteral("Speichern fehlgeschlagen. Aufnahme bleibt unter ");
inline const QString kSaved = QStringLiteral(" gespeichert und zur Ablage hinzugefügt.");
// How long the panel is given to leave the screen before the tool starts.
inline constexpr double kLaunchDelay = 0.3;

} // namespace capture
} // namespace kestrum
