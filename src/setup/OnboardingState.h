// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"

#include <QObject>

#include <memory>

namespace kestrum {

inline const QString kWelcomeStepKey = QStringLiteral("welcome.step");
inline const QString kWelcomeCompletedKey = QStringLiteral("welcome.completed");

// Progress of the six-step onboarding: whether it is showing, where it stands, whether it was
// ever completed.
class OnboardingState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)

public:
    static constexpr int kLastStep = 5;

    // Reads both keys and writes nothing; a stored step outside 0...5 is clamped in memory only.
    explicit OnboardingState(std::shared_ptr<Defaults> defaults, QObject* parent = nullptr);

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }
    bool active() const { return m_active; }
    int step() const { return m_step; }
    bool completed() const { return m_completed; }

    // Shows the onboarding; a replay starts it again at the first step. Without replay it resumes
    // at the stored step.
    void begin(bool replay);
    // Moves to a step, clamped to 0...5, and stores it.
    void setStep(int step);
    // Marks the onboarding completed and puts the stored step back at the start.
    void finish();

Q_SIGNALS:
    void activeChanged();
    void stepChanged();
    void completedChanged();

private:
    std::shared_ptr<Defaults> m_defaults;
    bool m_active = false;
    int m_step = 0;
    bool m_completed = false;
};

} // namespace kestrum
