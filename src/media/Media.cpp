#include "core/Model.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

void Model::refreshMedia()
{
    if (!m_mediaEnabled || mediaBusy)
        return;
    // The player poll itself joins with the media subsystem's player backends.
}

void Model::mediaAction(const QString& action)
{
    if (!m_mediaEnabled)
        return;
    if (action != QLatin1String("playpause") && action != QLatin1String("next track")
        && action != QLatin1String("previous track"))
        return;
    if (m_mediaApp != QLatin1String("Spotify") && m_mediaApp != QLatin1String("Music"))
        return;
    // Sending the command joins with the media subsystem's player backends.
}

void Model::seek(double seconds)
{
    if (!m_mediaEnabled || !m_media)
        return;
    MediaSnapshot copy = *m_media;
    if (!(copy.duration > 0.0) || copy.trackID.isEmpty())
        return;
    const double target = std::isfinite(seconds) ? std::clamp(seconds, 0.0, copy.duration) : 0.0;
    ++mediaGeneration;
    copy.position = target;
    copy.receivedAt = m_platform.clock.now();
    setMedia(copy);
    setSongPosition(target);
    // Sending the seek to the player joins with the media subsystem's player backends.
}

} // namespace kestrum
