// SPDX-License-Identifier: GPL-3.0-or-later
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
    const QString key = canonicalSuiteName(name);
    if (unavailable.contains(name) || unavailable.contains(key))
        return nullptr;
    auto& slot = m_suites[key];
    if (!slot) {
        if (auto it = m_removed.find(key); it != m_removed.end()) {
            slot = it->second.lock();
            m_removed.erase(it);
        }
        if (!slot)
            slot = std::make_shared<SimDefaults>(key);
    }
    return slot;
}

void SimDefaultsStore::removePersistentDomain(const QString& name)
{
    const QString key = canonicalSuiteName(name);
    if (auto it = m_suites.find(key); it != m_suites.end()) {
        m_removed[key] = it->second;
        m_suites.erase(it);
    }
    // Also a suite removed before and written since by its holder.
    if (auto it = m_removed.find(key); it != m_removed.end()) {
        if (auto held = it->second.lock())
            held->clear();
        else
            m_removed.erase(it);
    }
}

} // namespace kestrum
