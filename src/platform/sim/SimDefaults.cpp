#include "platform/sim/SimDefaults.h"

namespace kestrum {

bool SimDefaults::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        m_values.remove(key);
        m_written.append(key);
        return true;
    }
    const QVariant v = normalized(value);
    if (!isStorable(v))
        return false;
    m_values.insert(key, v);
    m_written.append(key);
    return true;
}

std::shared_ptr<Defaults> SimDefaultsStore::standard()
{
    return suite(QString());
}

std::shared_ptr<Defaults> SimDefaultsStore::suite(const QString& name)
{
    if (unavailable.contains(name))
        return nullptr;
    auto& slot = m_suites[name];
    if (!slot)
        slot = std::make_shared<SimDefaults>(name);
    return slot;
}

void SimDefaultsStore::removePersistentDomain(const QString& name)
{
    auto it = m_suites.find(name);
    if (it == m_suites.end())
        return;
    it->second->clear();
    m_suites.erase(it);
}

} // namespace kestrum
