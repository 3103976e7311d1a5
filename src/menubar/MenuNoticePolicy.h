// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace kestrum {

// The unread counters of the watched menu bar icons: the last reading of each as its baseline,
// and the rule that tells when a counter rose.
struct MenuNoticePolicy {
    // Last counter reading per entry id, for the watched entries that currently show a counter.
    QHash<QString, qint64> counts;

    // The unread count written in an icon's texts ("3 unread messages", "3 neue Nachrichten",
    // "Unread messages: 4"); none when the text holds no recognisable counter.
    static std::optional<qint64> count(const QString& text);

    // Applies one reading of an entry's label to the baselines; returns the count to announce.
    // The first reading only sets the baseline, a rise is announced, a fall lowers the baseline
    // silently, and a label without a counter forgets the baseline.
    std::optional<qint64> observe(const QString& id, const QString& label);
};

} // namespace kestrum
