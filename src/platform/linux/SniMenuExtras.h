// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MenuExtras.h"
#include "platform/linux/InstalledPrograms.h"

#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QVariantMap>

#include <functional>

namespace kestrum {

// Other applications' status notifier items on the session bus: the watcher's list, one
// Properties.GetAll per item, the owner of each item found from its peer process (never from
// what the item says of itself), presses as a desktop's tray does them, and unread counts from the
// launcher-entry signal. Everything the items send is untrusted: texts are plain and capped, and
// an item that answers late, wrongly or not at all is left out.
class SniMenuExtras final : public QObject, public MenuExtras {
    Q_OBJECT

public:
    struct Options {
        // Per call to an item or the watcher, as the Part's messaging time-out.
        int timeoutMs = 150;
        QString procRoot = QStringLiteral("/proc");
        // Folders with desktop entries, in order of precedence; empty: the XDG application folders.
        QStringList applicationFolders;
        // LC_MESSAGES-style locale for the entries' names; empty: the environment's.
        QString locale;
        // The class names of a process's windows; none when not set.
        std::function<QStringList(qint64 pid)> windowClasses;
    };

    // Texts longer than this are cut.
    static constexpr int kMaxText = 4096;
    // Identifiers end up in stored settings.
    static constexpr int kMaxIdentifier = 255;

    explicit SniMenuExtras(Options options);
    SniMenuExtras();
    ~SniMenuExtras() override;

    bool isTrusted() override;
    QList<MenuExtraApp> runningApplications() override;
    std::optional<QString> ownBundleId() override;
    std::optional<QList<MenuExtraReading>> extras(const MenuExtraApp& app) override;
    std::optional<QStringList> actionNames(const MenuExtraElementRef& element) override;
    MenuExtraPress perform(const MenuExtraElementRef& element, const QString& action) override;
    void menuItemChosen(const MenuExtraElementRef& element, int itemId) override;
    QString iconForApplication(const QString& bundleId) override;

    // The application id of a process, the same however it was started (appidentity::resolve).
    static std::optional<QString> applicationIdForPid(qint64 pid, const QString& procRoot,
        const QList<InstalledProgram>& installed, const QString& itemId = {}, const QStringList& windowClasses = {});
    // A desktop file id without its ".desktop": letters, digits, "_", "-", "." only, not
    // starting with "." or "-", at most kMaxIdentifier long.
    static bool isDesktopId(const QString& id);
    // The visible text of a tooltip that may carry markup.
    static QString plainText(const QString& markup);

    // Readers of what items answer, each taking any value and keeping what has the expected shape.
    // The properties in the first argument of a Properties.GetAll reply.
    static QVariantMap itemProperties(const QVariant& reply);
    // The tooltip's title, or its description as plain text, from an item's properties.
    static std::optional<QString> toolTipPart(const QVariantMap& properties, bool description);
    // A dbusmenu layout, the second argument of GetLayout; `rows` counts the rows read so far
    // against the limit.
    static std::optional<MenuExtraMenuItem> menuLayout(const QVariant& layout, int& rows);

private Q_SLOTS:
    void launcherUpdate(const QString& appUri, const QVariantMap& properties, const QDBusMessage& message);

private:
    struct Peer {
        qint64 pid = 0;
        std::optional<QString> appId;
    };
    struct Launcher {
        QString sender;
        std::optional<qint64> count;
        bool visible = false;
    };

    // The peer behind a unique bus name; none when its pid cannot be read. `item` gives the Id of
    // one of its tray items, asked only when the peer is new.
    std::optional<Peer> peer(const QString& uniqueName, const std::function<QString()>& item);
    std::optional<QString> itemId(const QString& service, const QString& path);
    // The installed applications' entries, read again when their folders change.
    QList<InstalledProgram> installedPrograms();
    std::optional<QString> desktopEntryPath(const QString& id) const;
    std::optional<QString> unreadPhrase(const QString& appId);

    Options m_options;
    QStringList m_folders;
    QMutex m_mutex;
    // Unique names are never reused on a bus, so what they resolved to stays true.
    QHash<QString, Peer> m_peers;
    // Per desktop id, one record per sender, the most recently updated last: any client may send
    // the broadcast, so a stranger's record must not replace the application's own.
    QHash<QString, QList<Launcher>> m_launchers;
    installed::Catalog m_installed;
};

} // namespace kestrum
