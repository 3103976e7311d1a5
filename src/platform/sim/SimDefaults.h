// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"

#include <QMap>

#include <map>

namespace kestrum {

// In-memory suites. A suite named in `unavailable` cannot be created.
class SimDefaults final : public Defaults {
public:
    explicit SimDefaults(QString name)
        : m_name(std::move(name))
    {
    }
    QString name() const override { return m_name; }
    QVariant object(const QString& key) const override { return m_values.value(key); }
    bool set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override { m_values.remove(key); }
    QStringList keys() const override { return m_values.keys(); }
    void clear() { m_values.clear(); }
    // Puts a raw value in place, of any type, for tests of readers that must cope with it.
    void setRaw(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    // Every key written since construction (or the last call), in order of writing.
    QStringList takeWrittenKeys() { return std::exchange(m_written, {}); }

private:
    QString m_name;
    QMap<QString, QVariant> m_values;
    QStringList m_written;
};

class SimDefaultsStore final : public DefaultsStore {
public:
    std::shared_ptr<Defaults> standard() override;
    std::shared_ptr<Defaults> suite(const QString& name) override;
    void removePersistentDomain(const QString& name) override;
    // True between suite(name) and removePersistentDomain(name).
    bool hasSuite(const QString& name) const { return m_suites.contains(canonicalSuiteName(name)); }
    QStringList unavailable;

private:
    std::map<QString, std::shared_ptr<SimDefaults>> m_suites;
    // Removed suites that someone still holds; suite() hands the same object out again.
    std::map<QString, std::weak_ptr<SimDefaults>> m_removed;
};

} // namespace kestrum
