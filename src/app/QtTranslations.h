// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

namespace kestrum {

// Loads Qt's own texts (file panels, context menus, message boxes) for the locale from the
// installed Qt translations and installs them on the application. False when there are none
// for that locale, which leaves Qt's English.
bool installQtTranslations(const QLocale& locale);

} // namespace kestrum
