// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Model.h"
#include "setup/OnboardingState.h"

namespace kestrum {

void Model::finishWelcome()
{
    m_onboarding->finish();
    setIntroActive(false);
    setPanelPinned(false);
    setPage(Page::home);
    if (show)
        show(Page::home);
}

} // namespace kestrum
