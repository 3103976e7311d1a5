// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtFileDialogs.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace kestrum {

namespace {

// In its files mode Qt's dialog opens a selected folder instead of choosing it. With folders
// allowed too, the Open button takes whatever is selected in the view, folders included.
void chooseFoldersToo(QFileDialog* dialog, const std::shared_ptr<QList<QUrl>>& chosen)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    auto* model = dialog->findChild<QFileSystemModel*>();
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!open || !model)
        return;
    // Qt disables the button while a folder alone is selected.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, open, [open] { open->setEnabled(true); });
    open->disconnect();
    QObject::connect(open, &QPushButton::clicked, dialog, [dialog, model, chosen] {
        // The list, the detail tree and its header all share one selection: read it once.
        QList<QItemSelectionModel*> selections;
        for (auto* view : dialog->findChildren<QAbstractItemView*>())
            if (view->model() == model && view->selectionModel() && !selections.contains(view->selectionModel()))
                selections.append(view->selectionModel());
        QList<QUrl> urls;
        for (QItemSelectionModel* selection : selections)
            for (const QModelIndex& index : selection->selectedRows())
                urls.append(QUrl::fromLocalFile(model->filePath(index)));
        if (urls.isEmpty()) {
            // Nothing selected: a typed name, which the dialog resolves as usual.
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
        *chosen = urls;
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
}

} // namespace

void QtFileDialogs::open(const FileDialogRequest& request, Completion completion)
{
    // Without a folder of its own, where a person keeps files, not wherever the program was started.
    const QString folder = request.startFolder.isEmpty() ? QDir::homePath() : request.startFolder;
    auto* dialog = new QFileDialog(nullptr, request.title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Above the notch panel, whose level the window manager keeps above ordinary windows.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.files && request.folders) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (request.appsOnly)
        dialog->setNameFilter(QStringLiteral("Programme (*.desktop)"));

    // Filled when the Open button chose folders itself; else the dialog's own selection counts.
    auto chosen = std::make_shared<QList<QUrl>>();
    if (request.files && request.folders)
        chooseFoldersToo(dialog, chosen);
    QObject::connect(
        dialog, &QFileDialog::finished, dialog, [dialog, chosen, completion = std::move(completion)](int result) {
            QList<QUrl> urls;
            if (result == QDialog::Accepted)
                urls = chosen->isEmpty() ? dialog->selectedUrls() : *chosen;
            completion(urls);
        });
    // show(), not open(): open() makes it window-modal, and the panel must stay usable.
    dialog->show();
    // The notch panel bypasses the window manager; the dialog must take the keyboard itself.
    dialog->raise();
    dialog->activateWindow();
}

void QtFileDialogs::save(const SaveDialogRequest& request, SaveCompletion completion)
{
    // Where a person keeps such files, not wherever the program was started.
    auto* dialog = new QFileDialog(nullptr, request.title, QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    dialog->setNameFilter(QStringLiteral("%1 (*.%2)").arg(request.typeName, request.extension));
    dialog->setDefaultSuffix(request.extension);
    dialog->selectFile(request.proposedName);
    if (!request.message.isEmpty()) {
        // Qt's dialog has no message line of its own: one goes below its fields.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            auto* message = new QLabel(request.message, dialog);
            message->setTextFormat(Qt::PlainText);
            message->setWordWrap(true);
            message->setObjectName(QStringLiteral("saveMessage"));
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        std::optional<QUrl> url;
        const QList<QUrl> chosen = dialog->selectedUrls();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            url = chosen.first();
        completion(url);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace kestrum
