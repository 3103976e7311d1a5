#include "core/Model.h"
#include "setup/PermissionStore.h"
#include "weather/WeatherStore.h"

namespace kestrum {

void Model::refreshPermissions()
{
    m_permissions->refresh();
    setTrusted(m_permissions->accessibility());
    m_weather->refreshAuthorization();
}

} // namespace kestrum
