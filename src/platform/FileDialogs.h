// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace kestrum {

// What an open panel offers.
struct FileDialogRequest {
    bool multipleSelection = false;
    bool files = true;
    bool folders = false;
    // Only applications, that is desktop entries.
    bool appsOnly = false;
    // Empty: where the dialog starts by itself.
    QString startFolder;
    QString title;

    bool operator==(const FileDialogRequest&) const = default;
};

// What a save panel offers.
struct SaveDialogRequest {
    QString title;
    // The file name the panel proposes.
    QString proposedName;
    // The one kind of file the panel allows, by its name and extension ("PNG", "png").
    QString typeName;
    QString extension;
    // A line of explanation above the file list.
    QString message;
    bool canCreateFolders = true;

    bool operator==(const SaveDialogRequest&) const = default;
};

// Open and save panels shown above the notch panel, without blocking it.
class FileDialogs {
public:
    using Completion = std::function<void(QList<QUrl>)>;
    using SaveCompletion = std::function<void(std::optional<QUrl>)>;
    virtual ~FileDialogs() = default;
    // Shows the panel and takes the keyboard. The completion runs exactly once, on the main thread,
    // when the panel is closed: with the chosen URLs, or an empty list when it was cancelled.
    // Several panels may be open at once.
    virtual void open(const FileDialogRequest& request, Completion completion) = 0;
    // Shows a save panel the same way. The completion runs exactly once, on the main thread: with
    // the chosen file (an existing one only after the user agreed to replace it), or none.
    virtual void save(const SaveDialogRequest& request, SaveCompletion completion) = 0;
};

} // namespace kestrum
