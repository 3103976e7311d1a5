// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/TrackToast.h"

#include "core/NotchGeometry.h"
#include "core/Preferences.h"
#include "media/ArtworkStore.h"
#include "media/MediaPlayback.h"
#include "media/TrackToastSettings.h"
#include "menubar/MenuBarApps.h"
#include "model/Model.h"
#include "platform/Applications.h"
#include "platform/Screens.h"
#include "platform/SessionEvents.h"
#include "platform/Workspace.h"

#include <QPointer>

#include <algorithm>

namespace kestrum {

namespace trackToast {

double thumbnailSide(double height)
{
    return std::min(std::max(height - 6.0, 1.0), 26.0);
}

bool showsSubtitle(double height, const QString& subtitle)
{
    return height >= 28.0 && !subtitle.isEmpty();
}

} // namespace trackToast

TrackToast::TrackToast(Model& model, Screens& screens, Workspace& workspace, SessionEvents& session,
    std::unique_ptr<TrackToastWindow> window, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_screens(screens)
    , m_workspace(workspace)
    , m_window(std::move(window))
{
    // The song and its cover reach the wing later on the main queue, each value as it was
    // published; the current ones come first. Posted to this object, they die with it.
    const auto deliverMedia = [this](std::optional<MediaSnapshot> snapshot) {
        QMetaObject::invokeMethod(
            this, [this, snapshot] { changed(snapshot); }, Qt::QueuedConnection);
    };
    const auto deliverImage = [this](QImage image) {
        QMetaObject::invokeMethod(
            this, [this, image] { display(image); }, Qt::QueuedConnection);
    };
    connect(&m_model.mediaPlayback(), &MediaPlayback::mediaChanged, this,
        [this, deliverMedia] { deliverMedia(m_model.mediaPlayback().media()); });
    deliverMedia(m_model.mediaPlayback().media());
    ArtworkStore& artwork = m_model.artwork();
    connect(&artwork, &ArtworkStore::imageChanged, this, [&artwork, deliverImage] { deliverImage(artwork.image()); });
    deliverImage(artwork.image());

    // What hides any wing at once.
    const auto hideWhen = [this](auto* source, auto signal, auto condition) {
        connect(source, signal, this, [this, condition] {
            if (condition())
                hide();
        });
        if (condition())
            hide();
    };
    hideWhen(&m_model, &Model::expandedChanged, [this] { return m_model.expanded(); });
    TrackToastSettings& settings = m_model.trackToastSettings();
    hideWhen(&settings, &TrackToastSettings::enabledChanged, [&settings] { return !settings.enabled(); });
    MenuBarApps& menuApps = m_model.menuApps();
    hideWhen(&menuApps, &MenuBarApps::enabledChanged, [&menuApps] { return !menuApps.enabled(); });
    hideWhen(
        &menuApps, &MenuBarApps::notificationsEnabledChanged, [&menuApps] { return !menuApps.notificationsEnabled(); });
    menuApps.onNotification
        = [this](const MenuBarEntry& entry, qint64 count) { notice(applicationIcon(entry.appID), entry.name, count); };
    connect(&m_screens, &Screens::changed, this, &TrackToast::hide);
    connect(&session, &SessionEvents::willSleep, this, &TrackToast::hide);
}

TrackToast::~TrackToast()
{
    m_model.menuApps().onNotification = nullptr;
    if (m_dismiss)
        m_dismiss->cancel();
}

void TrackToast::changed(const std::optional<MediaSnapshot>& snapshot)
{
    if (!snapshot) {
        if (m_visibleMusic)
            hide();
        return;
    }
    const QString key = snapshot->trackKey();
    // A song wing goes at once when its song changes or pauses.
    if (m_visibleMusic && (*m_visibleMusic != key || !snapshot->playing))
        hide();
    // The policy remembers the track even while the wing is switched off.
    if (!m_policy.changed(snapshot))
        return;
    TrackToastSettings& settings = m_model.trackToastSettings();
    if (!settings.enabled())
        return;
    const ArtworkStore& artwork = m_model.artwork();
    show(artwork.key() == key ? artwork.image() : QImage(), snapshot->title, snapshot->artist);
    if (m_window->isVisible()) {
        m_visibleMusic = key;
        m_pending = key;
        m_song = snapshot;
        m_pendingUntil = m_model.platform().clock.now().addMSecs(qint64(settings.duration() * 1000.0));
    }
}

void TrackToast::display(const QImage& image)
{
    if (image.isNull() || !m_pending || !m_song || !m_visibleMusic || *m_visibleMusic != *m_pending
        || !m_window->isVisible() || m_model.artwork().key() != *m_pending)
        return;
    // A cover that comes too late stays out: the wing is about to go.
    if (!(m_model.platform().clock.now() < m_pendingUntil))
        return;
    m_window->setContent({image, m_song->title, m_song->artist, m_displayHeight});
    m_pending.reset();
}

void TrackToast::show(const QImage& image, const QString& title, const QString& subtitle)
{
    hide();
    if (m_model.expanded() || m_model.captureBusy() || m_model.introActive())
        return;
    const QList<ScreenInfo> screens = m_screens.screens();
    const auto index = notchScreen(screens, m_screens.mainScreen(), m_model.preferences().values().screenMain);
    if (!index)
        return;
    const ScreenInfo& screen = screens[*index];
    const auto frame = wingFrame(screen.frame, notchRect(screen));
    if (!frame)
        return;
    m_displayHeight = frame->height();
    m_window->setContent({image, title, subtitle, m_displayHeight});
    const bool reduce = m_workspace.reduceMotion();
    m_window->setFrame(reduce ? *frame : rightSliver(*frame));
    m_window->orderFront();
    m_window->animateFrame(*frame, reduce ? 0.0 : trackToast::kGrowSeconds, TrackToastCurve::easeOut, nullptr);
    QPointer<TrackToast> self(this);
    m_dismiss = m_model.platform().scheduler.after(m_model.trackToastSettings().duration(), [self] {
        if (self)
            self->retract();
    });
}

void TrackToast::retract()
{
    const QUuid token = m_animationToken;
    const double seconds = m_workspace.reduceMotion() ? 0.0 : trackToast::kRetractSeconds;
    QPointer<TrackToast> self(this);
    m_window->animateFrame(rightSliver(m_window->frame()), seconds, TrackToastCurve::standard, [self, token] {
        if (self && self->m_animationToken == token)
            self->hide();
    });
}

void TrackToast::hide()
{
    m_animationToken = QUuid::createUuid();
    m_pending.reset();
    m_song.reset();
    m_visibleMusic.reset();
    if (m_dismiss) {
        m_dismiss->cancel();
        m_dismiss.reset();
    }
    m_window->orderOut();
}

void TrackToast::preview()
{
    if (!m_model.trackToastSettings().enabled() || !m_model.mediaPlayback().media())
        return;
    const MediaSnapshot snapshot = *m_model.mediaPlayback().media();
    if (m_model.close)
        m_model.close();
    show(m_model.artwork().image(), snapshot.title, snapshot.artist);
}

QImage TrackToast::applicationIcon(const QString& appID) const
{
    // Applications are known by their desktop file ID, with or without its extension.
    const Platform& platform = m_model.platform();
    for (const InstalledApp& app : platform.appCatalog.applications()) {
        if (app.id == appID || app.id == appID + QStringLiteral(".desktop"))
            return platform.desktop.icon(app.path).pixmap(64, 64).toImage();
    }
    return {};
}

void TrackToast::notice(const QImage& icon, const QString& name, qint64 count)
{
    show(icon, name, QString::number(count) + QStringLiteral(" ungelesene Hinweise"));
}

} // namespace kestrum
