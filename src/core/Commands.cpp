#include "core/Model.h"

namespace kestrum {

void Model::readCommands(std::optional<RunningApplication> app)
{
    if (app)
        commandTarget = app;
    refreshPermissions();
    // Reading another application's menus joins with the accessibility backend.
}

} // namespace kestrum
