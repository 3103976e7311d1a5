#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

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

// Open panels shown above the notch panel, without blocking it.
class FileDialogs {
public:
    using Completion = std::function<void(QList<QUrl>)>;
    virtual ~FileDialogs() = default;
    // Shows the panel and takes the keyboard. The completion runs exactly once, on the main thread,
    // when the panel is closed: with the chosen URLs, or an empty list when it was cancelled.
    // Several panels may be open at once.
    virtual void open(const FileDialogRequest& request, Completion completion) = 0;
};

} // namespace kestrum
