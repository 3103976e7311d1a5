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

class InteractionLocks;
class Shelf;
enum class CaptureKind;

// One screen capture at a time: asks where the file goes, runs the screenshot tool once the panel
// has left the screen and puts its file on the shelf. busy is set, and an interaction lock held,
// for the whole run.
class CaptureRunner : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)

public:
    CaptureRunner(FileDialogs& fileDialogs, ScreenCaptureTool& tool, Scheduler& scheduler, const Clock& clock,
        InteractionLocks& locks, Shelf& shelf);

    void capture(CaptureKind kind);
    // The tool's run while it is working.
    const std::shared_ptr<CaptureRun>& process() const { return m_process; }

    // A capture runs, from its save panel to its end.
    bool busy() const { return m_busy; }
    void setBusy(bool value);
    // The hint while the tool runs, then how the run ended.
    const QString& status() const { return m_status; }
    void setStatus(const QString& value);

Q_SIGNALS:
    void busyChanged();
    void statusChanged();
    // True once the tool is about to start: the panel and the wing leave the screen; false when
    // the run has ended.
    void panelHidden(bool hidden);
    void notice(const QString& title, const QString& detail);
    // A text for the panel's status line.
    void message(const QString& text);

private:
    void launch(CaptureKind kind, const QUrl& destination, const QString& temporary);
    void place(
        CaptureKind kind, const QUrl& destination, const QString& temporary, int exitStatus, const QString& errorText);
    void finish(const QString& status);

    FileDialogs& m_fileDialogs;
    ScreenCaptureTool& m_tool;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    InteractionLocks& m_locks;
    Shelf& m_shelf;
    std::shared_ptr<CaptureRun> m_process;
    bool m_busy = false;
    QString m_status;
};

} // namespace kestrum
