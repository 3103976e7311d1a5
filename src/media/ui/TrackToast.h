// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSnapshot.h"
#include "media/TrackChangePolicy.h"
#include "platform/Scheduler.h"
#include "platform/TrackToastWindow.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace kestrum {

class Model;
class Screens;
class SessionEvents;
class Workspace;

// How the wing lays out its content; pure, for the tables.
namespace trackToast {

inline constexpr double kGrowSeconds = 0.22;
inline constexpr double kRetractSeconds = 0.18;

// Edge of the cover or icon square: the notch height less 6 points, between 1 and 26.
double thumbnailSide(double height);
// The second line needs a notch of at least 28 points, and something to say.
bool showsSubtitle(double height, const QString& subtitle);

} // namespace trackToast

// The wing beside the closed notch that announces a song that has just started, or a risen
// unread counter of a menu bar app. It grows to the left out of the notch, exactly as high as
// the notch, stays for the set time and goes back into it; it never takes clicks or focus and is
// gone as soon as the panel opens. Main thread only.
class TrackToast : public QObject {
    Q_OBJECT

public:
    TrackToast(Model& model, Screens& screens, Workspace& workspace, SessionEvents& session,
        std::unique_ptr<TrackToastWindow> window, QObject* parent = nullptr);
    ~TrackToast() override;

    // Removes the wing at once.
    void hide();
    // The settings' test: the current song with whatever cover is there, once.
    void preview();
    // The unread-counter wing: the app's icon (null for none), its name and the new count.
    void notice(const QImage& icon, const QString& name, qint64 count);
    // The icon of the installed application with that ID; null when none is installed.
    QImage applicationIcon(const QString& appID) const;

    TrackToastWindow& window() const { return *m_window; }
    // Track key of the song wing on screen; nothing while no song wing is up.
    const std::optional<QString>& visibleMusic() const { return m_visibleMusic; }
    // Track key of the song wing still waiting for its cover.
    const std::optional<QString>& pending() const { return m_pending; }
    double displayHeight() const { return m_displayHeight; }

private:
    void changed(const std::optional<MediaSnapshot>& snapshot);
    void display(const QImage& image);
    void show(const QImage& image, const QString& title, const QString& subtitle);
    void retract();

    Model& m_model;
    Screens& m_screens;
    Workspace& m_workspace;
    TrackChangePolicy m_policy;
    std::optional<QString> m_pending;
    std::optional<MediaSnapshot> m_song;
    std::optional<QString> m_visibleMusic;
    double m_displayHeight = 24.0;
    QDateTime m_pendingUntil;
    WorkItemHandle m_dismiss;
    QUuid m_animationToken = QUuid::createUuid();
    std::unique_ptr<TrackToastWindow> m_window;
};

} // namespace kestrum
