// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Cameras.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace kestrum {

// The live camera picture of the mirror: asks for camera access, picks the camera (built-in
// first), starts and stops the one session and says in German what is going on. Nothing is
// recorded. Main thread.
class CameraMirror : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool denied READ denied NOTIFY deniedChanged)

public:
    // How long a camera may take to deliver after being started before it counts as not started.
    static constexpr double kStartTimeout = 5.0;

    CameraMirror(Cameras& cameras, Scheduler& scheduler, QObject* parent = nullptr);
    ~CameraMirror() override;

    bool running() const { return m_running; }
    bool starting() const { return m_starting; }
    const QString& status() const { return m_status; }
    bool denied() const { return m_denied; }
    CameraSession& session() const { return *m_session; }
    const QUuid& generation() const { return m_generation; }

    void start();
    void stop();

Q_SIGNALS:
    void runningChanged();
    void startingChanged();
    void statusChanged();
    void deniedChanged();

private:
    void configure(const QUuid& token);
    void finish(const QUuid& token, const std::optional<QString>& error);
    void permissionDenied();
    void interrupted();
    void setRunning(bool value);
    void setStarting(bool value);
    void setStatus(const QString& value);
    void setDenied(bool value);

    Cameras& m_cameras;
    Scheduler& m_scheduler;
    std::unique_ptr<CameraSession> m_session;
    QUuid m_generation = QUuid::createUuid();
    WorkItemHandle m_timeout;
    bool m_running = false;
    bool m_starting = false;
    QString m_status;
    bool m_denied = false;
};

namespace mirror {
inline const QString kIdle = QStringLiteral("Frontkamera als Spiegel verwenden.");
inline const QString kPreparing = QStringLiteral("Kamera wird vorbereitet …");
inline const QString kDenied = QStringLiteral(
    "Kamera nicht freigegeben. Erlaube Kestrum den Kamerazugriff in macOS und starte den Spiegel erneut.");
inline const QString kNoCamera = QStringLiteral("Keine Kamera gefunden. Verbinde eine Kamera und versuche es erneut.");
inline const QString kOpenFailed = QStringLiteral("Kamera konnte nicht geöffnet werden. Bitte erneut versuchen.");
inline const QString kUnavailable = QStringLiteral("Kamera ist momentan nicht verfügbar.");
inline const QString kStartFailed
    = QStringLiteral("Kamera konnte nicht gestartet werden. Prüfe, ob sie von einer anderen App belegt ist.");
inline const QString kActive = QStringLiteral("Spiegel aktiv · keine Aufnahme");
inline const QString kStopped = QStringLiteral("Spiegel beendet.");
inline const QString kInterrupted = QStringLiteral("Kamera wurde unterbrochen. Bitte erneut starten.");

// The camera a mirror opens: the first built-in wide-angle one, else the first.
std::optional<CameraDevice> preferredCamera(const QList<CameraDevice>& cameras);
} // namespace mirror

} // namespace kestrum
