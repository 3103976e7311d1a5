#include "setup/PermissionStore.h"

namespace kestrum {

PermissionStore::PermissionStore(
    Accessibility& accessibility, ScreenCaptureAccess& screenCapture, QueueFactory& queues, QObject* parent)
    : QObject(parent)
    , m_accessibilityCheck(accessibility)
    , m_screenCaptureCheck(screenCapture)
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
}

} // namespace kestrum
