// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace kestrum {

QString rawValue(PanelLayout layout)
{
    switch (layout) {
    case PanelLayout::wide:
        return QStringLiteral("wide");
    case PanelLayout::balanced:
        return QStringLiteral("balanced");
    case PanelLayout::tall:
        return QStringLiteral("tall");
    }
    return {};
}

std::optional<PanelLayout> panelLayoutFromRawValue(const QString& raw)
{
    for (auto l : kAllPanelLayouts)
        if (rawValue(l) == raw)
            return l;
    return std::nullopt;
}

QString rawValue(HistoryShortcut shortcut)
{
    switch (shortcut) {
    case HistoryShortcut::controlV:
        return QStringLiteral("controlV");
    case HistoryShortcut::controlShiftV:
        return QStringLiteral("controlShiftV");
    case HistoryShortcut::optionV:
        return QStringLiteral("optionV");
    case HistoryShortcut::off:
        return QStringLiteral("off");
    }
    return {};
}

std::optional<HistoryShortcut> historyShortcutFromRawValue(const QString& raw)
{
    for (auto s : kAllHistoryShortcuts)
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

std::optional<QByteArray> PreferenceValues::encode() const
{
    if (!std::isfinite(openDelay) || !std::isfinite(closeDelay) || !std::isfinite(commandDelay))
        return std::nullopt;
    QJsonObject o;
    o[QStringLiteral("layout")] = rawValue(layout);
    o[QStringLiteral("hover")] = hover;
    o[QStringLiteral("openDelay")] = openDelay;
    o[QStringLiteral("closeDelay")] = closeDelay;
    o[QStringLiteral("animate")] = animate;
    o[QStringLiteral("rememberPage")] = rememberPage;
    o[QStringLiteral("screenMain")] = screenMain;
    o[QStringLiteral("commands")] = commands;
    o[QStringLiteral("commandDelay")] = commandDelay;
    o[QStringLiteral("shortcut")] = rawValue(shortcut);
    o[QStringLiteral("historyLimit")] = historyLimit;
    o[QStringLiteral("focusMinutes")] = focusMinutes;
    o[QStringLiteral("focusSound")] = focusSound;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

namespace {

struct Reader {
    const QJsonObject& o;
    bool ok = true;

    QJsonValue field(const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            ok = false;
        return v;
    }
    bool boolean(const char* key)
    {
        const QJsonValue v = field(key);
        if (!v.isBool())
            ok = false;
        return v.toBool();
    }
    double number(const char* key)
    {
        const QJsonValue v = field(key);
        if (!v.isDouble())
            ok = false;
        return v.toDouble();
    }
    qint64 integer(const char* key)
    {
        const QJsonValue v = field(key);
        // toInteger gives its default for fractional or out-of-range numbers: two defaults tell.
        const qint64 a = v.toInteger(std::numeric_limits<qint64>::min());
        const qint64 b = v.toInteger(std::numeric_limits<qint64>::max());
        if (!v.isDouble() || a != b)
            ok = false;
        return a;
    }
    QString text(const char* key)
    {
        const QJsonValue v = field(key);
        if (!v.isString())
            ok = false;
        return v.toString();
    }
};

} // namespace

std::optional<PreferenceValues> PreferenceValues::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Reader r{o};
    PreferenceValues v;
    const auto layout = panelLayoutFromRawValue(r.text("layout"));
    v.hover = r.boolean("hover");
    v.openDelay = r.number("openDelay");
    v.closeDelay = r.number("closeDelay");
    v.animate = r.boolean("animate");
    v.rememberPage = r.boolean("rememberPage");
    v.screenMain = r.boolean("screenMain");
    v.commands = r.boolean("commands");
    v.commandDelay = r.number("commandDelay");
    const auto shortcut = historyShortcutFromRawValue(r.text("shortcut"));
    v.historyLimit = r.integer("historyLimit");
    v.focusMinutes = r.integer("focusMinutes");
    v.focusSound = r.boolean("focusSound");
    if (!r.ok || !layout || !shortcut)
        return std::nullopt;
    v.layout = *layout;
    v.shortcut = *shortcut;
    return v;
}

Preferences::Preferences(std::shared_ptr<Defaults> defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    if (auto data = m_defaults->data(kPreferencesKey))
        m_values = PreferenceValues::decode(*data).value_or(PreferenceValues{});
    if (m_defaults->boolValue(kHoverMigrationKey))
        return;
    if (std::abs(m_values.openDelay - 0.12) < 0.0001) {
        PreferenceValues migrated = m_values;
        migrated.openDelay = 0.0;
        setValues(migrated);
    }
    store();
    m_defaults->setBool(kHoverMigrationKey, true);
}

void Preferences::store()
{
    if (auto json = m_values.encode())
        m_defaults->setData(kPreferencesKey, *json);
}

void Preferences::setValues(const PreferenceValues& values)
{
    m_values = values;
    store();
    Q_EMIT valuesChanged();
    if (changed)
        changed();
}

void Preferences::update(const std::function<void(PreferenceValues&)>& edit)
{
    PreferenceValues v = m_values;
    edit(v);
    setValues(v);
}

} // namespace kestrum
