// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "productivity/QuickNote.h"
#include "productivity/WorkspacePreset.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace kestrum {

inline const QString kProductivityKeyPrefix = QStringLiteral("productivity.");
inline const QString kMiniKey = QStringLiteral("mini");
inline const QString kNoteDraftKey = QStringLiteral("noteDraft");
inline const QString kNoteEditingIDKey = QStringLiteral("noteEditingID");
inline const QString kWorkspaceDraftKey = QStringLiteral("workspaceDraft");
inline const QString kWorkspacePathsKey = QStringLiteral("workspacePaths");
inline const QString kWorkspaceEditingIDKey = QStringLiteral("workspaceEditingID");
// Beside a list key that could not be read, its raw value is kept under
// key + ".unreadable." + ISO time before the empty list replaces it.
inline const QString kUnreadableInfix = QStringLiteral(".unreadable.");

// Notes, pinned clipboard texts, workspace presets, the mini-mode flag and the unsaved note and
// workspace forms. Every assignment writes through to the defaults at once, also an equal value,
// and then notifies; nothing is saved at exit.
class Productivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QuickNote> notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(QList<WorkspacePreset> presets READ presets WRITE setPresets NOTIFY presetsChanged)
    Q_PROPERTY(QStringList pins READ pins WRITE setPins NOTIFY pinsChanged)
    Q_PROPERTY(bool mini READ mini WRITE setMini NOTIFY miniChanged)
    Q_PROPERTY(QString noteDraft READ noteDraft WRITE setNoteDraft NOTIFY noteDraftChanged)
    Q_PROPERTY(std::optional<QUuid> noteEditingID READ noteEditingID WRITE setNoteEditingID NOTIFY noteEditingIDChanged)
    Q_PROPERTY(QString workspaceDraft READ workspaceDraft WRITE setWorkspaceDraft NOTIFY workspaceDraftChanged)
    Q_PROPERTY(QList<QUrl> workspacePaths READ workspacePaths WRITE setWorkspacePaths NOTIFY workspacePathsChanged)
    Q_PROPERTY(std::optional<QUuid> workspaceEditingID READ workspaceEditingID WRITE setWorkspaceEditingID NOTIFY
            workspaceEditingIDChanged)

public:
    // Loads every field from the suite and writes each one back, so what is stored is normalised.
    Productivity(std::shared_ptr<Defaults> defaults, Clock& clock, QObject* parent = nullptr);

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }

    // Newest first.
    const QList<QuickNote>& notes() const { return m_notes; }
    void setNotes(const QList<QuickNote>& notes);
    // In order of creation.
    const QList<WorkspacePreset>& presets() const { return m_presets; }
    void setPresets(const QList<WorkspacePreset>& presets);
    // Most recently pinned first; a pin is its exact text.
    const QStringList& pins() const { return m_pins; }
    void setPins(const QStringList& pins);
    bool mini() const { return m_mini; }
    void setMini(bool mini);
    const QString& noteDraft() const { return m_noteDraft; }
    void setNoteDraft(const QString& draft);
    const std::optional<QUuid>& noteEditingID() const { return m_noteEditingID; }
    void setNoteEditingID(const std::optional<QUuid>& id);
    const QString& workspaceDraft() const { return m_workspaceDraft; }
    void setWorkspaceDraft(const QString& draft);
    const QList<QUrl>& workspacePaths() const { return m_workspacePaths; }
    void setWorkspacePaths(const QList<QUrl>& urls);
    const std::optional<QUuid>& workspaceEditingID() const { return m_workspaceEditingID; }
    void setWorkspaceEditingID(const std::optional<QUuid>& id);

    // Unpins the text when it is pinned (every equal entry), else pins it first.
    void togglePin(const QString& text);
    // Adds a note with the trimmed text at the front; blank text adds nothing.
    void addNote(const QString& text);
    // Appends a preset with the trimmed name and the URLs' paths without repeats; a blank name or
    // no URLs creates nothing.
    void createWorkspace(const QString& name, const QList<QUrl>& urls);

    // Writes the list as JSON data under "productivity." + key; nothing is written when an element
    // cannot be encoded.
    template <typename T> void save(const QList<T>& value, const QString& key);
    // Reads "productivity." + key as a JSON list; nothing when the key is missing, is not data or
    // does not decode as a whole. T is QuickNote, WorkspacePreset or QString.
    template <typename T> std::optional<QList<T>> load(const QString& key) const;

    // The file-system path of a URL as it is stored: decoded, without a trailing slash.
    static QString filePath(const QUrl& url);

Q_SIGNALS:
    void notesChanged();
    void presetsChanged();
    void pinsChanged();
    void miniChanged();
    void noteDraftChanged();
    void noteEditingIDChanged();
    void workspaceDraftChanged();
    void workspacePathsChanged();
    void workspaceEditingIDChanged();

private:
    // Copies the raw value under `key` to a fresh side key; false when that copy cannot be made.
    bool keepUnreadable(const QString& key);
    void storeID(const QString& key, const std::optional<QUuid>& id);

    std::shared_ptr<Defaults> m_defaults;
    Clock& m_clock;
    QList<QuickNote> m_notes;
    QList<WorkspacePreset> m_presets;
    QStringList m_pins;
    bool m_mini = false;
    QString m_noteDraft;
    std::optional<QUuid> m_noteEditingID;
    QString m_workspaceDraft;
    QList<QUrl> m_workspacePaths;
    std::optional<QUuid> m_workspaceEditingID;
};

} // namespace kestrum
