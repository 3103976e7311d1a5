// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kestrum {

// The status line after reading another application's menu bar.
struct CommandAccess {
    // The error is tested first, the count only when the error is 0.
    static QString message(int error, qint64 count);
};

// The menu walk skips the system menu other desktops put first in the menu bar: a top-level menu
// titled "apple" or U+F8FF, ignoring case and surrounding whitespace.
bool isSystemMenuTitle(const QString& title);

} // namespace kestrum
