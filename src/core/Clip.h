// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace kestrum {

// One entry of the clipboard history. The text identifies the entry; copying the same text again
// keeps the id and moves the date.
struct Clip {
    QUuid id;
    QString text;
    // UTC; stored as seconds since 2001-01-01 (see Clock.h), so a reloaded date compares equal.
    QDateTime date;

    friend bool operator==(const Clip&, const Clip&) = default;
};

} // namespace kestrum

// Its members move by memcpy, so a growing list of clips can be reallocated in place.
Q_DECLARE_TYPEINFO(kestrum::Clip, Q_RELOCATABLE_TYPE);
