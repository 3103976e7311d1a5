// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/PermissionStore.h"

#include <QMetaObject>

namespace kestrum {

AutomationAccess automationAccessForCode(int code)
{
    switch (code) {
    case automation::kAllowed:
        return AutomationAccess::allowed;
    case automation::kNeedsConsent:
        return AutomationAccess::needsConsent;
    case automation::kNotPermitted:
        return AutomationAccess::denied;
    case automation::kProcessNotFound:
        return AutomationAccess::notRunning;
    default:
        return AutomationAccess::unavailable;
    }
}

QString automationLabel(AutomationAccess access)
{
    switch (access) {
    case AutomationAccess::allowed:
        return QStringLiteral("Freigegeben");
    case AutomationAccess::needsConsent:
        return QStringLiteral("Noch nicht angefragt");
    case AutomationAccess::denied:
        return QStringLiteral("Nicht freigegeben");
    case AutomationAccess::notRunning:
        return QStringLiteral("Zum Prüfen den Player öffnen");
    case AutomationAccess::unavailable:
        break;
    }
    return QStringLiteral("Momentan nicht prüfbar");
}

PermissionStore::PermissionStore(Accessibility& accessibility, ScreenCaptureAccess& screenCapture,
    PlayerAutomation& automation, Clock& clock, QueueFactory& queues, QObject* parent)
    : QObject(parent)
    , m_accessibilityCheck(accessibility)
    , m_screenCaptureCheck(screenCapture)
    , m_automation(automation)
    , m_clock(clock)
    , m_accessibility(accessibility.isProcessTrusted(false))
    , m_screenCapture(screenCapture.preflight())
    , m_queue(queues.make(kPermissionsQueueLabel))
{
}

void PermissionStore::refresh()
{
    const bool trusted = m_accessibilityCheck.isProcessTrusted(false);
    if (trusted != m_accessibility) {
        m_accessibility = trusted;
        Q_EMIT accessibilityTrustChanged();
        if (accessibilityChanged)
            accessibilityChanged(trusted);
    }
    m_screenCapture = m_screenCaptureCheck.preflight();
    Q_EMIT screenCaptureChanged();
    m_checkedAt = m_clock.now();
    Q_EMIT checkedAtChanged();

    // One pass at a time, so results are never applied out of order.
    if (m_checking)
        return;
    m_checking = true;
    Q_EMIT checkingChanged();

    // Which players run is known at once, so it is collected here, as the probes expect.
    const QSet<QString> running = m_automation.runningPlayers();
    PermissionStore* store = this;
    const auto apply = [store](AutomationAccess spotify, AutomationAccess music) {
        store->m_spotify = spotify;
        store->m_music = music;
        Q_EMIT store->automationChanged();
        store->m_checking = false;
        Q_EMIT store->checkingChanged();
    };
    // With neither player running no probe would ask anything: the pass needs no queue, and its
    // results arrive on the main queue as they would from there.
    if (!running.contains(kSpotifyId) && !running.contains(kMusicId)) {
        QMetaObject::invokeMethod(
            this, [apply] { apply(AutomationAccess::notRunning, AutomationAccess::notRunning); },
            Qt::QueuedConnection);
        return;
    }
    PlayerAutomation* automation = &m_automation;
    m_queue->async([automation, store, running, apply] {
        // A player that is not running is not asked at all.
        const auto probe = [&](const QString& id) {
            return running.contains(id) ? automationAccessForCode(automation->probe(id)) : AutomationAccess::notRunning;
        };
        const AutomationAccess spotify = probe(kSpotifyId);
        const AutomationAccess music = probe(kMusicId);
        // The store outlives this item (its queue waits for it), and a call posted to a store
        // that has gone since is dropped with it.
        QMetaObject::invokeMethod(store, [apply, spotify, music] { apply(spotify, music); }, Qt::QueuedConnection);
    });
}

} // namespace kestrum
