// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureRunner.h"

#include "capture/CaptureKind.h"
#include "core/InteractionLocks.h"
#include "core/Shelf.h"
#include "platform/Uuid.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <filesystem>
#include <system_error>

namespace kestrum {

namespace {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

CaptureRunner::CaptureRunner(FileDialogs& fileDialogs, ScreenCaptureTool& tool, Scheduler& scheduler,
    const Clock& clock, InteractionLocks& locks, Shelf& shelf)
    : m_fileDialogs(fileDialogs)
    , m_tool(tool)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_locks(locks)
    , m_shelf(shelf)
{
}

void CaptureRunner::capture(CaptureKind kind)
{
    if (m_busy)
        return;
    SaveDialogRequest request;
    request.title = capture::name(kind) + QStringLiteral(" speichern");
    request.proposedName = capture::proposedName(kind, m_clock.now(), QLocale());
    request.typeName = capture::typeName(kind);
    request.extension = capture::extension(kind);
    request.message = capture::kSaveMessage;
    request.canCreateFolders = true;
    // Busy before the panel shows, so a second request is refused from the first moment.
    m_locks.raise();
    setBusy(true);
    const QPointer<CaptureRunner> self(this);
    m_fileDialogs.save(request, [self, kind](std::optional<QUrl> url) {
        if (!self)
            return;
        if (!url || !url->isLocalFile() || url->toLocalFile().isEmpty()) {
            self->m_locks.lower();
            self->setBusy(false);
            return;
        }
        const QString temporary = capture::temporaryPath(kind, *url, uuidString(QUuid::createUuid()));
        self->setStatus(capture::hint(kind));
        Q_EMIT self->panelHidden(true);
        // The tool starts only after the panel and the wing have left the screen.
        self->m_scheduler.after(capture::kLaunchDelay, [self, kind, destination = *url, temporary] {
            if (self)
                self->launch(kind, destination, temporary);
        });
    });
}

void CaptureRunner::launch(CaptureKind kind, const QUrl& destination, const QString& temporary)
{
    const QPointer<CaptureRunner> self(this);
    QString error;
    auto run = m_tool.launch(
        capture::arguments(kind, QUrl::fromLocalFile(temporary)),
        [self, kind, destination, temporary](int exitStatus, const QByteArray& standardError) {
            const QString text = capture::errorText(standardError);
            if (!self)
                return;
            self->m_scheduler.async([self, kind, destination, temporary, exitStatus, text] {
                if (self)
                    self->place(kind, destination, temporary, exitStatus, text);
            });
        },
        &error);
    if (!run) {
        finish(capture::kStartFailed + error);
        return;
    }
    m_process = std::move(run);
}

void CaptureRunner::place(
    CaptureKind kind, const QUrl& destination, const QString& temporary, int exitStatus, const QString& errorText)
{
    const QFileInfo written(temporary);
    // A folder or anything else that is not a file has no file size.
    const bool sized = written.exists() && written.isFile();
    if (!sized || written.size() < 1 || exitStatus != 0) {
        std::error_code ignored;
        if (written.isFile() || written.isSymLink())
            std::filesystem::remove(nativePath(temporary), ignored);
        finish(capture::failureText(errorText));
        return;
    }
    // Replacing and moving are one rename within the folder; QFile::rename would refuse an
    // existing destination.
    std::error_code failed;
    std::filesystem::rename(nativePath(temporary), nativePath(destination.toLocalFile()), failed);
    if (failed) {
        finish(capture::kSaveFailed + temporary);
        return;
    }
    m_shelf.add({destination});
    const QString title = capture::name(kind) + capture::kSaved;
    Q_EMIT notice(title, destination.fileName());
    finish(title);
}

void CaptureRunner::finish(const QString& status)
{
    m_process.reset();
    setBusy(false);
    m_locks.lower();
    setStatus(status);
    Q_EMIT message(status);
    Q_EMIT panelHidden(false);
}

// Published fields: every assignment notifies.

void CaptureRunner::setBusy(bool value)
{
    m_busy = value;
    Q_EMIT busyChanged();
}

void CaptureRunner::setStatus(const QString& value)
{
    m_status = value;
    Q_EMIT statusChanged();
}

} // namespace kestrum
