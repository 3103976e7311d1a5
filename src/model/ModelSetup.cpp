// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Model.h"

#include "core/FocusTimer.h"
#include "setup/OnboardingState.h"
#include "setup/PermissionStore.h"
#include "weather/WeatherStore.h"

#include <QPointer>

namespace kestrum {
namespace {

const QString kAccessibilityAnchor = QStringLiteral("Privacy_Accessibility");

// Waits until the quitting instance is gone, so the new one does not find it still holding the
// single-instance name and hand over to it; a bounded wait, in case it hangs.
const QString kRelaunchScript = QStringLiteral(
    "i=0; while kill -0 \"$2\" 2>/dev/null && [ \"$i\" -lt 50 ]; do sleep 0.1; i=$((i+1)); done; exec \"$1\"");

} // namespace

void Model::finishWelcome()
{
    m_onboarding->finish();
    setIntroActive(false);
    setPanelPinned(false);
    setPage(Page::home);
    if (show)
        show(Page::home);
}

void Model::refreshPermissions()
{
    m_permissions->refresh();
    setTrusted(m_permissions->accessibility());
    m_weather->refreshAuthorization();
}

void Model::accessibility()
{
    if (close)
        close();
    // The system's own answer to the prompt arrives through the next refresh.
    m_platform.accessibility.isProcessTrusted(true);
    refreshPermissions();
    if (!m_platform.settingsLinks.open(QUrl(kSettingsLinkPrefix + kAccessibilityAnchor)))
        setMessage(QStringLiteral("Systemeinstellungen → Datenschutz & Sicherheit → Bedienungshilfen öffnen."));
}

void Model::openPermissionSettings(const QString& anchor)
{
    // Nothing to open: the panel stays as it is rather than close on nothing.
    if (!m_platform.settingsLinks.hasPane(anchor))
        return;
    if (close)
        close();
    m_platform.settingsLinks.openAnchor(anchor);
}

void Model::revealCurrentApp()
{
    const QString path = m_platform.processes.executablePath();
    QPointer<Model> self(this);
    m_platform.desktop.reveal({QUrl::fromLocalFile(path)}, [self, path](const DesktopResult& result) {
        if (self && !result.ok())
            self->setMessage(QStringLiteral("App-Pfad: ") + path);
    });
}

void Model::restartApp()
{
    m_focus->keepForRestart();
    const QStringList arguments = {QStringLiteral("-c"), kRelaunchScript, QStringLiteral("Kestrum-restart"),
        m_platform.processes.executablePath(), QString::number(m_platform.processes.processId())};
    if (m_platform.processes.startDetached(QStringLiteral("/bin/sh"), arguments))
        m_platform.processes.terminate();
    else
        setMessage(QStringLiteral("Neustart nicht möglich. Bitte Kestrum beenden und erneut öffnen."));
}

} // namespace kestrum
