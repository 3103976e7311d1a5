#include "capture/CaptureKind.h"
#include "core/Model.h"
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

void Model::capture(CaptureKind kind)
{
    if (m_captureBusy)
        return;
    SaveDialogRequest request;
    request.title = capture::name(kind) + QStringLiteral(" speichern");
    request.proposedName = capture::proposedName(kind, m_platform.clock.now(), QLocale());
    request.typeName = capture::typeName(kind);
    request.extension = capture::extension(kind);
    request.message = capture::kSaveMessage;
    request.canCreateFolders = true;
    // Busy before the panel shows, so a second request is refused from the first moment.
    raiseInteractionLock();
    setCaptureBusy(true);
    const QPointer<Model> self(this);
    m_platform.fileDialogs.save(request, [self, kind](std::optional<QUrl> url) {
        if (!self)
            return;
        if (!url || !url->isLocalFile() || url->toLocalFile().isEmpty()) {
            self->lowerInteractionLock();
            self->setCaptureBusy(false);
            return;
        }
        const QString temporary = capture::temporaryPath(kind, *url, uuidString(QUuid::createUuid()));
        self->setCaptureStatus(capture::hint(kind));
        if (self->captureVisibility)
            self->captureVisibility(true);
        // The tool starts only after the panel and the wing have left the screen.
        self->m_platform.scheduler.after(capture::kLaunchDelay, [self, kind, destination = *url, temporary] {
            if (self)
                self->launchCapture(kind, destination, temporary);
        });
    });
}

void Model::launchCapture(CaptureKind kind, const QUrl& destination, const QString& temporary)
{
    const QPointer<Model> self(this);
    QString error;
    auto run = m_platform.captureTool.launch(
        capture::arguments(kind, QUrl::fromLocalFile(temporary)),
        [self, kind, destination, temporary](int exitStatus, const QByteArray& standardError) {
            const QString text = capture::errorText(standardError);
            if (!self)
                return;
            self->m_platform.scheduler.async([self, kind, destination, temporary, exitStatus, text] {
                if (self)
                    self->placeCapture(kind, destination, temporary, exitStatus, text);
            });
        },
        &error);
    if (!run) {
        finishCapture(capture::kStartFailed + error);
        return;
    }
    captureProcess = std::move(run);
}

void Model::placeCapture(
    CaptureKind kind, const QUrl& destination, const QString& temporary, int exitStatus, const QString& errorText)
{
    const QFileInfo written(temporary);
    // A folder or anything else that is not a file has no file size.
    const bool sized = written.exists() && written.isFile();
    if (!sized || written.size() < 1 || exitStatus != 0) {
        std::error_code ignored;
        if (written.isFile() || written.isSymLink())
            std::filesystem::remove(nativePath(temporary), ignored);
        finishCapture(capture::failureText(errorText));
        return;
    }
    // Replacing and moving are one rename within the folder; QFile::rename would refuse an
    // existing destination.
    std::error_code failed;
    std::filesystem::rename(nativePath(temporary), nativePath(destination.toLocalFile()), failed);
    if (failed) {
        finishCapture(capture::kSaveFailed + temporary);
        return;
    }
    addFiles({destination});
    const QString title = capture::name(kind) + capture::kSaved;
    addNotice(title, destination.fileName());
    finishCapture(title);
}

void Model::finishCapture(const QString& status)
{
    captureProcess.reset();
    setCaptureBusy(false);
    lowerInteractionLock();
    setCaptureStatus(status);
    setMessage(status);
    if (captureVisibility)
        captureVisibility(false);
}

} // namespace kestrum
