// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace kestrum {

// Content kinds of clipboard texts, also the filters of the history page. Declaration order is
// the order of the filter chips; the raw value is the chip's German title.
enum class ClipKind {
    all,
    pinned,
    text,
    links,
    emails,
    phones,
    numbers,
    paths,
    colors,
    code,
};

inline constexpr std::array<ClipKind, 10> kAllClipKinds = {
    ClipKind::all,
    ClipKind::pinned,
    ClipKind::text,
    ClipKind::links,
    ClipKind::emails,
    ClipKind::phones,
    ClipKind::numbers,
    ClipKind::paths,
    ClipKind::colors,
    ClipKind::code,
};

QString rawValue(ClipKind kind);
// Exact, case-sensitive match of the title.
std::optional<ClipKind> clipKindFromRawValue(const QString& raw);

// The kind of a text, judged on the text without surrounding white space and line breaks. Never
// `all` or `pinned`.
ClipKind classify(const QString& text);

// Whether a clip passes `filter`: `all` passes everything, `pinned` exactly the pinned clips, any
// other kind the texts that classify as it.
bool matches(ClipKind filter, const QString& text, bool pinned);

inline size_t qHash(ClipKind kind, size_t seed = 0)
{
    return ::qHash(int(kind), seed);
}

} // namespace kestrum
