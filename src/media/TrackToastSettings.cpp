// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/TrackToastSettings.h"

#include <algorithm>

namespace kestrum {

TrackToastSettings::TrackToastSettings(std::shared_ptr<Defaults> defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    const QVariant enabled = m_defaults->object(kTrackToastEnabledKey);
    if (enabled.metaType().id() == QMetaType::Bool)
        m_enabled = enabled.toBool();
    const double duration = m_defaults->doubleValue(kTrackToastDurationKey);
    if (std::find(kDurations.begin(), kDurations.end(), duration) != kDurations.end())
        m_duration = duration;
}

void TrackToastSettings::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT enabledChanged();
    m_defaults->setBool(kTrackToastEnabledKey, m_enabled);
}

void TrackToastSettings::setDuration(double seconds)
{
    m_duration = seconds;
    Q_EMIT durationChanged();
    m_defaults->setDouble(kTrackToastDurationKey, m_duration);
}

} // namespace kestrum
