// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/PlayerAutomation.h"
#include "platform/ScreenCapture.h"
#include "platform/SerialQueue.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

inline const QString kPermissionsQueueLabel = QStringLiteral("Kestrum.permissions");

// What one probe of a player's remote control found.
enum class AutomationAccess { allowed, needsConsent, denied, notRunning, unavailable };

// The answer of an automation probe as its state.
AutomationAccess automationAccessForCode(int code);
// How the player rows word a state.
QString automationLabel(AutomationAccess access);

// The system permissions the app depends on. It only reads them; it never asks the user.
class PermissionStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY accessibilityTrustChanged)
    Q_PROPERTY(bool screenCapture READ screenCapture NOTIFY screenCaptureChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    // The two checks are made silently here; the queue is made but nothing is put on it.
    PermissionStore(Accessibility& accessibility, ScreenCaptureAccess& screenCapture, PlayerAutomation& automation,
        Clock& clock, QueueFactory& queues, QObject* parent = nullptr);

    bool accessibility() const { return m_accessibility; }
    bool screenCapture() const { return m_screenCapture; }
    AutomationAccess spotify() const { return m_spotify; }
    AutomationAccess music() const { return m_music; }
    // A probe pass is waiting or running.
    bool checking() const { return m_checking; }
    // When refresh() was last called.
    const std::optional<QDateTime>& checkedAt() const { return m_checkedAt; }

    // Reads both checks again and starts a probe pass of the players unless one is under way;
    // returns at once, the players' states arrive later on the main thread. A change of the
    // Accessibility trust is assigned and then reported through `accessibilityChanged`.
    void refresh();

    // Called with the new trust after `accessibility` holds it. Set by the model.
    std::function<void(bool)> accessibilityChanged;

Q_SIGNALS:
    // Named apart from the callback `accessibilityChanged`.
    void accessibilityTrustChanged();
    void screenCaptureChanged();
    void automationChanged();
    void checkingChanged();
    void checkedAtChanged();

private:
    Accessibility& m_accessibilityCheck;
    ScreenCaptureAccess& m_screenCaptureCheck;
    PlayerAutomation& m_automation;
    Clock& m_clock;
    bool m_accessibility;
    bool m_screenCapture;
    AutomationAccess m_spotify = AutomationAccess::notRunning;
    AutomationAccess m_music = AutomationAccess::notRunning;
    bool m_checking = false;
    std::optional<QDateTime> m_checkedAt;
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace kestrum
