// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kestrum::MediaMath {

// A position as minutes and seconds, "m:ss" with no hour field ("2:05", "60:00").
QString timestamp(double seconds);
// A quoted script string literal of the text: backslash, quote, line feed and carriage return
// escaped.
QString literal(const QString& text);

} // namespace kestrum::MediaMath
