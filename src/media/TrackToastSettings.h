// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"

#include <QObject>

#include <array>
#include <memory>

namespace kestrum {

inline const QString kTrackToastEnabledKey = QStringLiteral("trackToast.enabled");
inline const QString kTrackToastDurationKey = QStringLiteral("trackToast.duration");

// The two user settings of the song wing beside the notch. Every assignment is stored at once.
class TrackToastSettings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)

public:
    // The display times offered, in seconds.
    static constexpr std::array<double, 3> kDurations = {2.0, 3.0, 5.0};
    static constexpr double kDefaultDuration = 3.0;

    // Reads both settings and writes nothing: a stored value that is not a Bool reads as on, a
    // duration that is not one of those offered as the default.
    explicit TrackToastSettings(std::shared_ptr<Defaults> defaults, QObject* parent = nullptr);

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    double duration() const { return m_duration; }
    // Stored as given; a time not offered is read back as the default at the next start.
    void setDuration(double seconds);

Q_SIGNALS:
    void enabledChanged();
    void durationChanged();

private:
    std::shared_ptr<Defaults> m_defaults;
    bool m_enabled = true;
    double m_duration = kDefaultDuration;
};

} // namespace kestrum
