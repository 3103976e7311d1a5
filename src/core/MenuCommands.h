// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CommandItem.h"
#include "platform/Accessibility.h"
#include "platform/Applications.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"
#include "platform/Workspace.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrum {

// The menu commands of another application: reads its menu bar off the main thread into its
// command list and presses an entry on request. It remembers the application it reads and which
// read is the latest, so that only that one is published. Failures become one text in status.
class MenuCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<CommandItem> commands READ commands WRITE setCommands NOTIFY commandsChanged)
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool executing READ executing WRITE setExecuting NOTIFY executingChanged)

public:
    MenuCommands(Accessibility& accessibility, Applications& applications, const Clock& clock, Scheduler& scheduler,
        SerialQueue& queue);

    // Reads the menu bar of app, or of the remembered target when app is none or this program.
    void read(std::optional<RunningApplication> app);
    // Presses the item's menu entry in the target application after the panel has collapsed.
    void execute(const CommandItem& item);

    // The application the commands are read from.
    const std::optional<RunningApplication>& target() const { return m_target; }
    void setTarget(std::optional<RunningApplication> app) { m_target = std::move(app); }
    // Counts the reads started; a read's answer is published only while it is the latest.
    qint64 generation() const { return m_generation; }

    // The keys of a menu entry as the list shows them: the glyphs of its modifiers in the order
    // ⌃⌥⇧⌘, then its command character in capitals; Command alone when the modifiers are unknown.
    static QString keysLabel(const QString& character, std::optional<qint64> modifiers);

    const QList<CommandItem>& commands() const { return m_commands; }
    void setCommands(const QList<CommandItem>& value);
    // The name of the application the commands come from.
    const QString& app() const { return m_app; }
    void setApp(const QString& value);
    const QString& status() const { return m_status; }
    void setStatus(const QString& value);
    // A read is under way.
    bool loading() const { return m_loading; }
    void setLoading(bool value);
    // A press is under way.
    bool executing() const { return m_executing; }
    void setExecuting(bool value);

Q_SIGNALS:
    void commandsChanged();
    void appChanged();
    void statusChanged();
    void loadingChanged();
    void executingChanged();
    // A press is about to bring the target application to the front: the panel gives way.
    void closeRequested();

private:
    // Publishes the list, giving back the elements of the one it replaces.
    void publish(QList<CommandItem> items);
    void endPress();
    void releaseLater(QList<AxElement> elements);

    Accessibility& m_accessibility;
    Applications& m_applications;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    SerialQueue& m_queue;
    std::optional<RunningApplication> m_target;
    qint64 m_generation = 0;
    // The elements of the published items, held until the list is replaced.
    QList<AxElement> m_held;
    // The entry a press in flight uses; given back at its report when the list it came from
    // was replaced meanwhile.
    std::optional<AxElement> m_pressing;
    bool m_pressReleases = false;
    QList<CommandItem> m_commands;
    QString m_app = QStringLiteral("Aktive App");
    QString m_status = QStringLiteral("Andere App aktivieren und Command halten.");
    bool m_loading = false;
    bool m_executing = false;
};

} // namespace kestrum
