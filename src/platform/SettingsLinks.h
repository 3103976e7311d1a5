// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

namespace kestrum {

// The prefix of links to a pane of the system settings; the anchor after "?" names the pane.
inline const QString kSettingsLinkPrefix = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?");

// Opens the system settings at the pane a settings link names. Main thread.
class SettingsLinks {
public:
    virtual ~SettingsLinks() = default;
    // False when this desktop has no such pane or its settings could not be started.
    virtual bool open(const QUrl& link) = 0;
    // Whether this desktop has a pane for the anchor at all, so a button for it can be left out.
    virtual bool hasPane(const QString& anchor) const = 0;

    // Opens the pane of an anchor; an anchor that makes no valid link opens nothing. False when
    // nothing was opened.
    bool openAnchor(const QString& anchor)
    {
        const QUrl link(kSettingsLinkPrefix + anchor, QUrl::StrictMode);
        return link.isValid() && open(link);
    }
};

} // namespace kestrum
