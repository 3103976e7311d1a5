// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDefaults.h"

#include "platform/AppInstance.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace kestrum {

namespace {

const QString kFormat = QStringLiteral("kestrum-defaults");
constexpr int kVersion = 1;
constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QJsonValue encodeValue(const QVariant& v, bool* ok)
{
    QJsonObject o;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        o[QStringLiteral("type")] = QStringLiteral("bool");
        o[QStringLiteral("value")] = v.toBool();
        break;
    case QMetaType::LongLong:
        // As text, so no 64-bit value is rounded through a double.
        o[QStringLiteral("type")] = QStringLiteral("int");
        o[QStringLiteral("value")] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double: {
        const double d = v.toDouble();
        o[QStringLiteral("type")] = QStringLiteral("double");
        if (std::isfinite(d))
            o[QStringLiteral("value")] = d;
        else
            o[QStringLiteral("value")] = std::isnan(d) ? QStringLiteral("nan")
                : d > 0                                ? QStringLiteral("inf")
                                                       : QStringLiteral("-inf");
        break;
    }
    case QMetaType::QString:
        o[QStringLiteral("type")] = QStringLiteral("string");
        o[QStringLiteral("value")] = v.toString();
        break;
    case QMetaType::QByteArray:
        o[QStringLiteral("type")] = QStringLiteral("data");
        o[QStringLiteral("value")] = QString::fromLatin1(v.toByteArray().toBase64());
        break;
    case QMetaType::QDateTime:
        o[QStringLiteral("type")] = QStringLiteral("date");
        o[QStringLiteral("value")] = secondsSinceReference(v.toDateTime());
        break;
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const auto& item : v.toList())
            a.append(encodeValue(item, ok));
        o[QStringLiteral("type")] = QStringLiteral("array");
        o[QStringLiteral("value")] = a;
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject m;
        const auto map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            m[it.key()] = encodeValue(it.value(), ok);
        o[QStringLiteral("type")] = QStringLiteral("dictionary");
        o[QStringLiteral("value")] = m;
        break;
    }
    default:
        *ok = false;
    }
    return o;
}

std::optional<QVariant> decodeValue(const QJsonValue& j)
{
    if (!j.isObject())
        return std::nullopt;
    const QJsonObject o = j.toObject();
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonValue value = o.value(QStringLiteral("value"));
    if (type == QLatin1String("bool") && value.isBool())
        return QVariant(value.toBool());
    if (type == QLatin1String("int") && value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        if (ok)
            return QVariant(n);
        return std::nullopt;
    }
    if (type == QLatin1String("double")) {
        if (value.isDouble())
            return QVariant(value.toDouble());
        const QString s = value.toString();
        if (s == QLatin1String("nan"))
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (s == QLatin1String("inf"))
            return QVariant(std::numeric_limits<double>::infinity());
        if (s == QLatin1String("-inf"))
            return QVariant(-std::numeric_limits<double>::infinity());
        return std::nullopt;
    }
    if (type == QLatin1String("string") && value.isString())
        return QVariant(value.toString());
    if (type == QLatin1String("data") && value.isString()) {
        auto r = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            return std::nullopt;
        return QVariant(*r);
    }
    if (type == QLatin1String("date") && value.isDouble()) {
        const QDateTime date = dateFromReferenceSeconds(value.toDouble());
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date);
    }
    if (type == QLatin1String("array") && value.isArray()) {
        QVariantList list;
        for (const auto& item : value.toArray()) {
            auto d = decodeValue(item);
            if (!d)
                return std::nullopt;
            list.append(*d);
        }
        return QVariant(list);
    }
    if (type == QLatin1String("dictionary") && value.isObject()) {
        QVariantMap map;
        const QJsonObject m = value.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            auto d = decodeValue(it.value());
            if (!d)
                return std::nullopt;
            map.insert(it.key(), *d);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

// Suite names come from code, but keep them from ever leaving the folder.
QString fileNameFor(const QString& suite)
{
    QString out;
    for (const QChar c : suite) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out.append(c);
        else if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            out.append(c);
        else
            out.append(QStringLiteral("%%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    if (out.startsWith(QLatin1Char('.')))
        out.prepend(QStringLiteral("%002e"));
    return out + QStringLiteral(".json");
}

} // namespace

QByteArray JsonFileDefaults::encode(const QMap<QString, QVariant>& values, bool* ok)
{
    *ok = true;
    QJsonObject vals;
    for (auto it = values.begin(); it != values.end(); ++it)
        vals[it.key()] = encodeValue(it.value(), ok);
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("version")] = kVersion;
    root[QStringLiteral("values")] = vals;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<QMap<QString, QVariant>> JsonFileDefaults::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat
        || root.value(QStringLiteral("version")).toInt(-1) != kVersion
        || !root.value(QStringLiteral("values")).isObject())
        return std::nullopt;
    QMap<QString, QVariant> out;
    const QJsonObject vals = root.value(QStringLiteral("values")).toObject();
    for (auto it = vals.begin(); it != vals.end(); ++it) {
        auto v = decodeValue(it.value());
        if (!v)
            return std::nullopt;
        out.insert(it.key(), *v);
    }
    return out;
}

JsonFileDefaults::JsonFileDefaults(QString name, QString path, Access access, WriteProbe probe)
    : m_name(std::move(name))
    , m_path(std::move(path))
    , m_probe(std::move(probe))
    , m_writable(access == Access::ReadWrite)
{
    load();
}

void JsonFileDefaults::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable but present: leave it alone and never write over it.
        m_writable = false;
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (auto values = decode(bytes)) {
        m_values = *values;
        return;
    }
    if (!m_writable) {
        qCWarning(lcPlatform, "%s is not a valid settings file; left as it is", qPrintable(m_path));
        return;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(m_path, aside)) {
        m_movedAside = aside;
        qCWarning(lcPlatform, "%s is not a valid settings file; moved to %s", qPrintable(m_path), qPrintable(aside));
    } else {
        m_writable = false;
        qCWarning(lcPlatform,
            "%s is not a valid settings file and cannot be moved; settings of this suite will "
            "not be saved",
            qPrintable(m_path));
    }
}

bool JsonFileDefaults::write()
{
    if (!m_writable)
        return false;
    bool ok = false;
    const QByteArray bytes = encode(m_values, &ok);
    if (!ok)
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kFileMode);
    constexpr qint64 chunk = 16 * 1024;
    for (qint64 offset = 0; offset < bytes.size(); offset += chunk) {
        const qint64 n = std::min<qint64>(chunk, bytes.size() - offset);
        if (file.write(bytes.constData() + offset, n) != n) {
            file.cancelWriting();
            return false;
        }
        if (m_probe)
            m_probe(offset + n);
    }
    return file.commit();
}

bool JsonFileDefaults::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    const QVariant v = normalized(value);
    if (!isStorable(v))
        return false;
    m_values.insert(key, v);
    write();
    return true;
}

void JsonFileDefaults::remove(const QString& key)
{
    if (m_values.remove(key) > 0)
        write();
}

void JsonFileDefaults::forget()
{
    m_values.clear();
    if (m_writable)
        QFile::remove(m_path);
}

JsonFileDefaultsStore::JsonFileDefaultsStore(QString directory, JsonFileDefaults::WriteProbe probe)
    : m_directory(std::move(directory))
    , m_probe(std::move(probe))
{
    if (m_directory.isEmpty())
        m_directory
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Kestrum");
}

bool JsonFileDefaultsStore::ensureDirectory() const
{
    QDir dir(m_directory);
    if (!dir.exists() && !QDir().mkpath(m_directory))
        return false;
    return ::chmod(QFile::encodeName(m_directory).constData(), 0700) == 0;
}

QString JsonFileDefaultsStore::pathFor(const QString& name) const
{
    return m_directory + QLatin1Char('/') + fileNameFor(name.isEmpty() ? kApplicationId : name);
}

std::shared_ptr<Defaults> JsonFileDefaultsStore::standard()
{
    return suite(QString());
}

std::shared_ptr<Defaults> JsonFileDefaultsStore::suite(const QString& name)
{
    return open(canonicalSuiteName(name));
}

std::shared_ptr<JsonFileDefaults> JsonFileDefaultsStore::open(const QString& key)
{
    auto& slot = m_suites[key];
    if (!slot) {
        // Without a private folder the program still runs on what can be read, saving nothing.
        auto access = JsonFileDefaults::Access::ReadWrite;
        if (!ensureDirectory()) {
            access = JsonFileDefaults::Access::ReadOnly;
            qCWarning(
                lcPlatform, "cannot create %s with mode 0700; settings will not be saved", qPrintable(m_directory));
        }
        slot = std::make_shared<JsonFileDefaults>(key, pathFor(key), access, m_probe);
    }
    return slot;
}

void JsonFileDefaultsStore::removePersistentDomain(const QString& name)
{
    const QString key = canonicalSuiteName(name);
    // The object stays, so a holder and a later suite() call never write the file as two.
    if (m_suites.contains(key) || QFileInfo::exists(pathFor(key)))
        open(key)->forget();
}

} // namespace kestrum
