#pragma once

#include "platform/Accessibility.h"
#include "platform/ScreenCapture.h"
#include "platform/SerialQueue.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kestrum {

inline const QString kPermissionsQueueLabel = QStringLiteral("Kestrum.permissions");

// The system permissions the app depends on. It only reads them; it never asks the user.
class PermissionStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY accessibilityTrustChanged)
    Q_PROPERTY(bool screenCapture READ screenCapture NOTIFY screenCaptureChanged)

public:
    // Both checks are made silently here; the queue is made but nothing is put on it.
    PermissionStore(Accessibility& accessibility, ScreenCaptureAccess& screenCapture, QueueFactory& queues,
        QObject* parent = nullptr);

    bool accessibility() const { return m_accessibility; }
    bool screenCapture() const { return m_screenCapture; }

    // Reads both checks again, without prompting. A change of the Accessibility trust is assigned
    // and then reported through `accessibilityChanged`; an unchanged trust assigns nothing.
    void refresh();

    // Called with the new trust after `accessibility` holds it. Set by the model.
    std::function<void(bool)> accessibilityChanged;

Q_SIGNALS:
    // Named apart from the callback `accessibilityChanged`.
    void accessibilityTrustChanged();
    void screenCaptureChanged();

private:
    Accessibility& m_accessibilityCheck;
    ScreenCaptureAccess& m_screenCaptureCheck;
    bool m_accessibility;
    bool m_screenCapture;
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace kestrum
