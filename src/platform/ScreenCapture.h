// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kestrum {

// Whether this process may capture the screen.
class ScreenCaptureAccess {
public:
    virtual ~ScreenCaptureAccess() = default;
    // Tells without asking.
    virtual bool preflight() = 0;
    // Asks for access when it is not granted yet.
    virtual bool request() = 0;
};

// One run of the screenshot tool. Holding it keeps the run's bookkeeping alive; letting it go
// neither stops the tool nor its end being reported.
class CaptureRun {
public:
    virtual ~CaptureRun() = default;
};

// The system's interactive screenshot tool. Main thread.
class ScreenCaptureTool {
public:
    // The tool's exit status and every byte it wrote to its standard error.
    using Ended = std::function<void(int exitStatus, QByteArray standardError)>;
    virtual ~ScreenCaptureTool() = default;
    // Starts the tool with the screenshot tool's argument list: "-t png" asks for a screenshot,
    // "-J video" for a recording, and the last argument is the file to write, one argument whatever
    // it holds. Returns the run, or null with *error set to a description when the tool cannot be
    // started; `ended` then never runs. Otherwise `ended` runs exactly once on the main thread.
    virtual std::shared_ptr<CaptureRun> launch(const QStringList& arguments, Ended ended, QString* error) = 0;
};

} // namespace kestrum
