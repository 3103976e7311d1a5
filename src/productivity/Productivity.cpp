// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/Productivity.h"

#include "platform/Uuid.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kestrum {

namespace {

const QString kNotesName = QStringLiteral("notes");
const QString kWorkspacesName = QStringLiteral("workspaces");
const QString kPinsName = QStringLiteral("pins");

std::optional<QJsonValue> encodeElement(const QuickNote& note)
{
    auto o = note.toJson();
    if (!o)
        return std::nullopt;
    return QJsonValue(*o);
}

std::optional<QJsonValue> encodeElement(const WorkspacePreset& preset)
{
    return QJsonValue(preset.toJson());
}

std::optional<QJsonValue> encodeElement(const QString& text)
{
    return QJsonValue(text);
}

template <typename T> std::optional<T> decodeElement(const QJsonValue& value);

template <> std::optional<QuickNote> decodeElement<QuickNote>(const QJsonValue& value)
{
    return QuickNote::fromJson(value);
}

template <> std::optional<WorkspacePreset> decodeElement<WorkspacePreset>(const QJsonValue& value)
{
    return WorkspacePreset::fromJson(value);
}

template <> std::optional<QString> decodeElement<QString>(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

template <typename T> void Productivity::save(const QList<T>& value, const QString& key)
{
    QJsonArray array;
    for (const T& element : value) {
        auto json = encodeElement(element);
        if (!json)
            return;
        array.append(*json);
    }
    m_defaults->setData(kProductivityKeyPrefix + key, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

template <typename T> std::optional<QList<T>> Productivity::load(const QString& key) const
{
    const auto data = m_defaults->data(kProductivityKeyPrefix + key);
    if (!data)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<T> out;
    for (const QJsonValue& item : doc.array()) {
        auto element = decodeElement<T>(item);
        if (!element)
            return std::nullopt;
        out.append(std::move(*element));
    }
    return out;
}

template void Productivity::save<QuickNote>(const QList<QuickNote>&, const QString&);
template void Productivity::save<WorkspacePreset>(const QList<WorkspacePreset>&, const QString&);
template void Productivity::save<QString>(const QList<QString>&, const QString&);
template std::optional<QList<QuickNote>> Productivity::load<QuickNote>(const QString&) const;
template std::optional<QList<WorkspacePreset>> Productivity::load<WorkspacePreset>(const QString&) const;
template std::optional<QList<QString>> Productivity::load<QString>(const QString&) const;

Productivity::Productivity(std::shared_ptr<Defaults> defaults, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_clock(clock)
{
    // A list that cannot be read becomes empty and the empty list is written back; its raw value
    // is copied aside first so nothing the user wrote is lost. Should that copy fail, the stored
    // value stays where it is until the list is next assigned.
    if (auto notes = load<QuickNote>(kNotesName))
        setNotes(*notes);
    else if (keepUnreadable(kProductivityKeyPrefix + kNotesName))
        setNotes({});

    if (auto presets = load<WorkspacePreset>(kWorkspacesName))
        setPresets(*presets);
    else if (keepUnreadable(kProductivityKeyPrefix + kWorkspacesName))
        setPresets({});

    if (auto pins = load<QString>(kPinsName))
        setPins(*pins);
    else if (keepUnreadable(kProductivityKeyPrefix + kPinsName))
        setPins({});

    setMini(m_defaults->boolValue(kMiniKey));
    setNoteDraft(m_defaults->string(kNoteDraftKey).value_or(QString()));

    std::optional<QUuid> noteID;
    if (auto s = m_defaults->string(kNoteEditingIDKey))
        noteID = uuidFromString(*s);
    setNoteEditingID(noteID);

    setWorkspaceDraft(m_defaults->string(kWorkspaceDraftKey).value_or(QString()));

    if (auto paths = m_defaults->stringArray(kWorkspacePathsKey)) {
        QList<QUrl> urls;
        for (const QString& path : *paths)
            urls.append(QUrl::fromLocalFile(path));
        setWorkspacePaths(urls);
    } else if (keepUnreadable(kWorkspacePathsKey)) {
        setWorkspacePaths({});
    }

    std::optional<QUuid> workspaceID;
    if (auto s = m_defaults->string(kWorkspaceEditingIDKey))
        workspaceID = uuidFromString(*s);
    setWorkspaceEditingID(workspaceID);
}

bool Productivity::keepUnreadable(const QString& key)
{
    const QVariant raw = m_defaults->object(key);
    if (!raw.isValid())
        return true;
    const QString base = key + kUnreadableInfix + m_clock.now().toUTC().toString(Qt::ISODateWithMs);
    QString aside = base;
    for (int n = 2; m_defaults->contains(aside); ++n)
        aside = base + QLatin1Char('.') + QString::number(n);
    return m_defaults->set(aside, raw);
}

void Productivity::setNotes(const QList<QuickNote>& notes)
{
    m_notes = notes;
    save(m_notes, kNotesName);
    Q_EMIT notesChanged();
}

void Productivity::setPresets(const QList<WorkspacePreset>& presets)
{
    m_presets = presets;
    save(m_presets, kWorkspacesName);
    Q_EMIT presetsChanged();
}

void Productivity::setPins(const QStringList& pins)
{
    m_pins = pins;
    save(m_pins, kPinsName);
    Q_EMIT pinsChanged();
}

void Productivity::setMini(bool mini)
{
    m_mini = mini;
    m_defaults->setBool(kMiniKey, m_mini);
    Q_EMIT miniChanged();
}

void Productivity::setNoteDraft(const QString& draft)
{
    m_noteDraft = draft;
    m_defaults->setString(kNoteDraftKey, m_noteDraft);
    Q_EMIT noteDraftChanged();
}

void Productivity::setNoteEditingID(const std::optional<QUuid>& id)
{
    m_noteEditingID = id;
    storeID(kNoteEditingIDKey, m_noteEditingID);
    Q_EMIT noteEditingIDChanged();
}

void Productivity::setWorkspaceDraft(const QString& draft)
{
    m_workspaceDraft = draft;
    m_defaults->setString(kWorkspaceDraftKey, m_workspaceDraft);
    Q_EMIT workspaceDraftChanged();
}

void Productivity::setWorkspacePaths(const QList<QUrl>& urls)
{
    m_workspacePaths = urls;
    QStringList paths;
    for (const QUrl& url : m_workspacePaths)
        paths.append(filePath(url));
    m_defaults->setStringArray(kWorkspacePathsKey, paths);
    Q_EMIT workspacePathsChanged();
}

void Productivity::setWorkspaceEditingID(const std::optional<QUuid>& id)
{
    m_workspaceEditingID = id;
    storeID(kWorkspaceEditingIDKey, m_workspaceEditingID);
    Q_EMIT workspaceEditingIDChanged();
}

void Productivity::storeID(const QString& key, const std::optional<QUuid>& id)
{
    if (id)
        m_defaults->setString(key, uuidString(*id));
    else
        m_defaults->remove(key);
}

void Productivity::togglePin(const QString& text)
{
    QStringList pins = m_pins;
    if (pins.contains(text))
        pins.removeAll(text);
    else
        pins.prepend(text);
    setPins(pins);
}

void Productivity::addNote(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    QList<QuickNote> notes = m_notes;
    notes.prepend(QuickNote{QUuid::createUuid(), trimmed, m_clock.now()});
    setNotes(notes);
}

void Productivity::createWorkspace(const QString& name, const QList<QUrl>& urls)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = filePath(url);
        if (!paths.contains(path))
            paths.append(path);
    }
    QList<WorkspacePreset> presets = m_presets;
    presets.append(WorkspacePreset{QUuid::createUuid(), trimmed, paths});
    setPresets(presets);
}

QString Productivity::filePath(const QUrl& url)
{
    QString path = url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace kestrum
