// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenCapture.h"
#include "platform/StatusItems.h"

#include <QRect>

#include <chrono>
#include <optional>
#include <vector>

namespace kestrum {

// The screenshot tool on X11. The argument list of the capture kinds is read, not passed on: a
// screenshot is an interactive selection that maim writes as PNG; a recording is a region chosen
// with slop and recorded by ffmpeg's x11grab into a QuickTime file until the user presses the stop
// control. Every child runs by argv, without a shell.
class X11CaptureTool final : public ScreenCaptureTool {
public:
    // Shows the control that ends a running recording, for as long as it is held; `stop` ends it.
    using StopControl = std::function<std::unique_ptr<StatusItem>(std::function<void()> stop)>;
    // selectionBound: how long a selection may stay open before it counts as cancelled.
    explicit X11CaptureTool(std::chrono::milliseconds selectionBound = std::chrono::minutes(10));
    ~X11CaptureTool() override;
    X11CaptureTool(const X11CaptureTool&) = delete;
    X11CaptureTool& operator=(const X11CaptureTool&) = delete;

    std::shared_ptr<CaptureRun> launch(const QStringList& arguments, Ended ended, QString* error) override;
    void setStopControl(StopControl control) { m_stopControl = std::move(control); }
    // A recording's ffmpeg runs (the region was chosen).
    bool recording() const;

    // The command lines, for the tests.
    static QStringList maimArguments(const QString& path);
    static QStringList slopArguments();
    // The region slop printed; none when the selection was cancelled or the text is not one.
    static std::optional<QRect> parseSelection(const QByteArray& output);
    static QStringList ffmpegArguments(const QRect& region, const QString& display, const QString& path);
    // A path no tool can read as an option.
    static QString safePath(const QString& path);

    class Run;

private:
    std::chrono::milliseconds m_bound;
    StopControl m_stopControl;
    std::vector<std::weak_ptr<Run>> m_runs;
};

} // namespace kestrum
