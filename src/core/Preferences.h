// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

enum class PanelLayout { wide, balanced, tall };
inline constexpr std::array<PanelLayout, 3> kAllPanelLayouts
    = {PanelLayout::wide, PanelLayout::balanced, PanelLayout::tall};
QString rawValue(PanelLayout layout);
std::optional<PanelLayout> panelLayoutFromRawValue(const QString& raw);

enum class HistoryShortcut { controlV, controlShiftV, optionV, off };
inline constexpr std::array<HistoryShortcut, 4> kAllHistoryShortcuts
    = {HistoryShortcut::controlV, HistoryShortcut::controlShiftV, HistoryShortcut::optionV, HistoryShortcut::off};
QString rawValue(HistoryShortcut shortcut);
std::optional<HistoryShortcut> historyShortcutFromRawValue(const QString& raw);

struct PreferenceValues {
    PanelLayout layout = PanelLayout::balanced;
    bool hover = true;
    double openDelay = 0.0;
    double closeDelay = 0.5;
    bool animate = true;
    bool rememberPage = true;
    bool screenMain = false;
    bool commands = true;
    double commandDelay = 0.8;
    HistoryShortcut shortcut = HistoryShortcut::controlV;
    qint64 historyLimit = 60;
    qint64 focusMinutes = 25;
    bool focusSound = true;

    bool operator==(const PreferenceValues&) const = default;

    // A JSON object with the thirteen field names as keys; nothing when a double is not finite.
    std::optional<QByteArray> encode() const;
    // Strict: every key present with a value of its type, known raw texts; extra keys ignored.
    static std::optional<PreferenceValues> decode(const QByteArray& json);
};

inline const QString kPreferencesKey = QStringLiteral("preferences.v3");
inline const QString kHoverMigrationKey = QStringLiteral("hover.immediate.v1");

// The preference record, stored under "preferences.v3" on every write.
class Preferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(PreferenceValues values READ values WRITE setValues NOTIFY valuesChanged)

public:
    explicit Preferences(std::shared_ptr<Defaults> defaults, QObject* parent = nullptr);

    const std::shared_ptr<Defaults>& defaults() const { return m_defaults; }
    const PreferenceValues& values() const { return m_values; }
    // Every write stores the record, also an equal one, then calls `changed`.
    void setValues(const PreferenceValues& values);
    // Writes the whole record with one field changed, as a binding to that field does.
    void update(const std::function<void(PreferenceValues&)>& edit);

    std::function<void()> changed;

Q_SIGNALS:
    void valuesChanged();

private:
    void store();

    std::shared_ptr<Defaults> m_defaults;
    PreferenceValues m_values;
};

} // namespace kestrum
