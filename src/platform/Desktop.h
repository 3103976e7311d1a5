// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace kestrum {

// What became of a request to the desktop.
struct DesktopResult {
    // Nothing when it was carried out, else why not. The reason is for the log; callers show
    // their own texts.
    std::optional<QString> failure;

    bool ok() const { return !failure.has_value(); }
    static DesktopResult success() { return {}; }
    static DesktopResult failed(QString why) { return DesktopResult{std::move(why)}; }
};

using DesktopDone = std::function<void(const DesktopResult&)>;

// Starting applications, opening files and web addresses with their default applications,
// showing files in the file manager, and the icons of files. Called on the main thread. A request
// returns at once; its completion, when one is given, runs later on the main thread, exactly
// once and never inside the call. Completions still waiting when the object goes are dropped.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Starts the application of a desktop entry, handing it those of the files or URLs its
    // command line takes. Succeeds once the program has been started.
    virtual void launch(const QString& entryPath, const QList<QUrl>& urls, DesktopDone done = {}) = 0;
    // Opens a file, folder or web address with its default application; a desktop entry (a file
    // with the extension "desktop") is launched instead. Succeeds once the opener reports that the
    // item was handed to an application.
    virtual void open(const QUrl& url, DesktopDone done = {}) = 0;
    // Shows the items selected in a file manager window; where no file manager answers, opens
    // the folders that hold them.
    virtual void reveal(const QList<QUrl>& urls, DesktopDone done = {}) = 0;
    // The icon of the item at a path: an application's own icon, else the icon of its file type,
    // else a generic one. Never null; a missing path gets the icon its name suggests.
    virtual QIcon icon(const QString& path) = 0;
};

} // namespace kestrum
