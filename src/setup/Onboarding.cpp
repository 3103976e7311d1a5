#include "core/Model.h"

namespace kestrum {

void Model::finishWelcome()
{
    setIntroActive(false);
    setPanelPinned(false);
    setPage(Page::home);
    if (show)
        show(Page::home);
}

} // namespace kestrum
