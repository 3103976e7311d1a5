// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kestrum {

// The desktop entry GIO names as the default handler of a MIME type (x-scheme-handler/https,
// text/plain), after the user's and the system's mimeapps.list and the MIME cache; empty when
// none is installed.
QString gioDefaultEntry(const QString& mimeType);

} // namespace kestrum
