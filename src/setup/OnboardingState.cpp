// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/OnboardingState.h"

#include <algorithm>

namespace kestrum {

OnboardingState::OnboardingState(std::shared_ptr<Defaults> defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_step(int(std::clamp<qint64>(m_defaults->integer(kWelcomeStepKey), 0, kLastStep)))
    , m_completed(m_defaults->boolValue(kWelcomeCompletedKey))
{
}

void OnboardingState::begin(bool replay)
{
    if (replay) {
        m_step = 0;
        Q_EMIT stepChanged();
        m_defaults->setInteger(kWelcomeStepKey, m_step);
    }
    m_active = true;
    Q_EMIT activeChanged();
}

void OnboardingState::setStep(int step)
{
    m_step = std::clamp(step, 0, kLastStep);
    Q_EMIT stepChanged();
    m_defaults->setInteger(kWelcomeStepKey, m_step);
}

void OnboardingState::finish()
{
    m_completed = true;
    Q_EMIT completedChanged();
    m_active = false;
    Q_EMIT activeChanged();
    m_defaults->setBool(kWelcomeCompletedKey, true);
    m_step = 0;
    Q_EMIT stepChanged();
    m_defaults->setInteger(kWelcomeStepKey, 0);
}

} // namespace kestrum
