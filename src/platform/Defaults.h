// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace kestrum {

// One suite of typed user defaults. Values are QVariants of exactly these types: bool, qint64,
// double, QString, QByteArray (data), QDateTime (date, UTC), QVariantList and QVariantMap of them.
// A value keeps its type on the round trip; set() normalises int/uint to qint64 and rejects any
// other type.
class Defaults {
public:
    virtual ~Defaults() = default;

    virtual QString name() const = 0;
    // An invalid QVariant when the key is missing.
    virtual QVariant object(const QString& key) const = 0;
    // Stores the value; an invalid QVariant removes the key. Returns false, changing nothing, for
    // a value isStorable() refuses.
    virtual bool set(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;

    // Typed readers with the usual user-defaults coercions: a missing or unconvertible value gives
    // false, 0, 0.0 or nothing.
    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    // Only when the stored value is an array whose every element is a string.
    std::optional<QStringList> stringArray(const QString& key) const;
    bool contains(const QString& key) const { return object(key).isValid(); }

    // Typed writers.
    void setBool(const QString& key, bool v) { set(key, QVariant(v)); }
    void setInteger(const QString& key, qint64 v) { set(key, QVariant(v)); }
    void setDouble(const QString& key, double v) { set(key, QVariant(v)); }
    void setString(const QString& key, const QString& v) { set(key, QVariant(v)); }
    void setData(const QString& key, const QByteArray& v) { set(key, QVariant(v)); }
    void setDate(const QString& key, const QDateTime& v) { set(key, QVariant(v.toUTC())); }
    void setStringArray(const QString& key, const QStringList& v);

    // Arrays and dictionaries nest at most this deep: a value inside this many of them.
    static constexpr int kMaxNesting = 510;

    // True when the variant is made only of the supported types (recursively), its dates lie
    // within what the stored seconds can give back (milliseconds since 1970 below 9e18 either
    // way) and it nests no deeper than kMaxNesting. Every suite reads back what this accepts.
    static bool isStorable(const QVariant& value);
    // int, uint and long long become qint64; dates become UTC; containers are normalised deeply.
    static QVariant normalized(const QVariant& value);
};

// The set of suites: the standard one and named ones. One name gives one object for the life of
// the store; the standard suite is also reached by the empty name and by the application id.
class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;
    virtual std::shared_ptr<Defaults> standard() = 0;
    // Null when a suite of that name cannot be created.
    virtual std::shared_ptr<Defaults> suite(const QString& name) = 0;
    // Removes every key of the suite and its storage. Holders of the suite keep the same, now empty,
    // object, and a later suite() call returns it again.
    virtual void removePersistentDomain(const QString& name) = 0;

    // The name a suite is kept under: the empty name for the standard suite.
    static QString canonicalSuiteName(const QString& name);
};

} // namespace kestrum
