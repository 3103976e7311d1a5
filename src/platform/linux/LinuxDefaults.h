// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"

#include <QMap>

#include <functional>
#include <map>

namespace kestrum {

// A suite kept as one typed JSON document, rewritten atomically on every change.
class JsonFileDefaults final : public Defaults {
public:
    // Called after each chunk of a write with the bytes written so far; tests use it to interrupt.
    using WriteProbe = std::function<void(qint64 written)>;
    // ReadOnly: a valid file is read, but nothing on disk is changed (no writes, no move aside);
    // values set are kept in memory only.
    enum class Access { ReadWrite, ReadOnly };

    JsonFileDefaults(QString name, QString path, Access access = Access::ReadWrite, WriteProbe probe = {});
    QString name() const override { return m_name; }
    QVariant object(const QString& key) const override { return m_values.value(key); }
    bool set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override { return m_values.keys(); }

    QString path() const { return m_path; }
    // Where an unreadable file was moved, empty when none was.
    QString movedAsidePath() const { return m_movedAside; }
    // False for a read-only suite and when an unreadable file could not be moved aside: then
    // nothing is ever written.
    bool writable() const { return m_writable; }
    // Drops every value and, when writable, the file.
    void forget();

    // The document format, public for tests.
    static QByteArray encode(const QMap<QString, QVariant>& values, bool* ok);
    static std::optional<QMap<QString, QVariant>> decode(const QByteArray& bytes);

private:
    void load();
    bool write();

    QString m_name;
    QString m_path;
    WriteProbe m_probe;
    QMap<QString, QVariant> m_values;
    QString m_movedAside;
    bool m_writable = true;
};

class JsonFileDefaultsStore final : public DefaultsStore {
public:
    // `directory` defaults to $XDG_CONFIG_HOME/Kestrum.
    explicit JsonFileDefaultsStore(QString directory = {}, JsonFileDefaults::WriteProbe probe = {});
    std::shared_ptr<Defaults> standard() override;
    // Never null. When the folder cannot be created or made private, the suite is read-only.
    std::shared_ptr<Defaults> suite(const QString& name) override;
    void removePersistentDomain(const QString& name) override;
    QString directory() const { return m_directory; }
    QString pathFor(const QString& name) const;

private:
    // `key` is a canonical suite name.
    std::shared_ptr<JsonFileDefaults> open(const QString& key);
    bool ensureDirectory() const;
    QString m_directory;
    JsonFileDefaults::WriteProbe m_probe;
    std::map<QString, std::shared_ptr<JsonFileDefaults>> m_suites;
};

} // namespace kestrum
