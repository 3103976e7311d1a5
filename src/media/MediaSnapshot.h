// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrum {

// One reading of the current track of one player.
struct MediaSnapshot {
    QString title;
    QString artist;
    QString app;
    QString trackID;
    bool playing = false;
    double duration = 0.0;
    double position = 0.0;
    QDateTime receivedAt;
    std::optional<QString> artworkURL;

    QString trackKey() const { return app + QLatin1Char(':') + trackID; }
    // The position at `date`, moved on by the time since the reading while playing, within
    // 0...duration; 0 without a usable duration.
    double elapsed(const QDateTime& date) const;

    bool operator==(const MediaSnapshot&) const = default;
};

} // namespace kestrum
