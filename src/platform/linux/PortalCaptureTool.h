// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenCapture.h"
#include "platform/StatusItems.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

// The screenshot tool of a Wayland session, where X shows none of the desktop: the desktop's
// portals (xdg-desktop-portal). A screenshot is the Screenshot portal's, interactive, moved from
// where the portal saved it to the file asked for. A recording is a stream of the ScreenCast
// portal, which the desktop lets the user choose, recorded by GStreamer (pipewiresrc, motion JPEG
// in a QuickTime file) until the stop control ends it. Every request waits for the portal's
// answer without blocking; a portal that is missing or refuses ends the run with its reason as
// the error text, so nothing blank is ever written.
class PortalCaptureTool final : public ScreenCaptureTool {
public:
    using StopControl = std::function<std::unique_ptr<StatusItem>(std::function<void()> stop)>;

    // selectionBound: how long a portal's dialog may stay open before the run counts as
    // cancelled. The portal is reached on `bus`.
    explicit PortalCaptureTool(std::chrono::milliseconds selectionBound = std::chrono::minutes(10),
        QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalCaptureTool() override;
    PortalCaptureTool(const PortalCaptureTool&) = delete;
    PortalCaptureTool& operator=(const PortalCaptureTool&) = delete;

    std::shared_ptr<CaptureRun> launch(const QStringList& arguments, Ended ended, QString* error) override;
    void setStopControl(StopControl control) { m_stopControl = std::move(control); }

    // The object path of the request a call with this handle token makes (the portal's rule).
    static QString requestPath(const QString& uniqueName, const QString& token);
    // The local file of the portal's answer "uri"; none when it names no local file.
    static std::optional<QString> localFile(const QVariantMap& results);
    // The PipeWire node of the first stream in the answer of ScreenCast.Start.
    static std::optional<quint32> firstStream(const QVariantMap& results);
    // The recorder's command line for the stream on descriptor 3.
    static QStringList recorderArguments(quint32 node, const QString& path);

    class Run;

private:
    std::chrono::milliseconds m_bound;
    QDBusConnection m_bus;
    StopControl m_stopControl;
    std::vector<std::weak_ptr<Run>> m_runs;
};

} // namespace kestrum
