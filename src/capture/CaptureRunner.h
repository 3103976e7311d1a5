// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Scheduler.h"
#include "platform/ScreenCapture.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace kestrum {

class Model;
enum class CaptureKind;

// One screen capture at a time: asks where the file goes, runs the screenshot tool once the panel
// has left the screen and puts its file on the shelf. The model's captureBusy is set for the
// whole run.
class CaptureRunner : public QObject {
    Q_OBJECT

public:
    CaptureRunner(
        Model& model, FileDialogs& fileDialogs, ScreenCaptureTool& tool, Scheduler& scheduler, const Clock& clock);

    void capture(CaptureKind kind);
    // The tool's run while it is working.
    const std::shared_ptr<CaptureRun>& process() const { return m_process; }

private:
    void launch(CaptureKind kind, const QUrl& destination, const QString& temporary);
    void place(
        CaptureKind kind, const QUrl& destination, const QString& temporary, int exitStatus, const QString& errorText);
    void finish(const QString& status);

    Model& m_model;
    FileDialogs& m_fileDialogs;
    ScreenCaptureTool& m_tool;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    std::shared_ptr<CaptureRun> m_process;
};

} // namespace kestrum
