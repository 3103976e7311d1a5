// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Desktop.h"

#include <QObject>
#include <QStringList>

namespace kestrum {

struct LinuxDesktopOptions {
    // Desktop entries in these folders (or below them) may start; any other entry only when it is
    // an executable file, as file managers require, so a downloaded entry does not run its
    // command on one click. Empty: the XDG application folders.
    QStringList applicationFolders;
    // Where programs are looked up. Empty: the PATH of the environment.
    QStringList searchPath;
    // The locale of the names that %c gives. Empty: LC_ALL, LC_MESSAGES or LANG.
    QString locale;
    // How long the opener (gio open, else xdg-open) may take before the request counts as failed
    // and the opener is stopped.
    int openTimeoutMs = 20000;
    // How long the file manager may take to answer ShowItems before its folders are opened.
    int revealTimeoutMs = 5000;
};

// The desktop of a freedesktop session. Applications start from their desktop entries by argument
// vector, never through a shell; files and web addresses open through `gio open` (else
// `xdg-open`), run asynchronously with its exit status as the result, so the main thread waits
// only for the fork; files are shown through org.freedesktop.FileManager1.ShowItems on the
// session bus; icons come from the icon theme.
class LinuxDesktop final : public QObject, public Desktop {
    Q_OBJECT

public:
    explicit LinuxDesktop(LinuxDesktopOptions options = {}, QObject* parent = nullptr);
    ~LinuxDesktop() override;

    void launch(const QString& entryPath, const QList<QUrl>& urls, DesktopDone done = {}) override;
    void open(const QUrl& url, DesktopDone done = {}) override;
    void reveal(const QList<QUrl>& urls, DesktopDone done = {}) override;
    QIcon icon(const QString& path) override;

private:
    DesktopResult start(const QString& entryPath, const QList<QUrl>& urls);
    bool trusted(const QString& entryPath) const;
    void runOpener(const QString& location, DesktopDone done);
    void openFolders(const QList<QUrl>& urls, const QString& why, DesktopDone done);
    void finishLater(DesktopDone done, DesktopResult result);

    LinuxDesktopOptions m_options;
};

} // namespace kestrum
