// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Accessibility.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace kestrum {

// Whether the desktop's accessibility bus is enabled, as its launcher last announced it on the
// session bus: read once, then kept by the launcher's property changes and a watch of its name,
// so the answer costs no round trip. Safe to use from any thread; the signals arrive on the
// thread that made it.
class AtSpiTrust final : public QObject {
    Q_OBJECT

public:
    explicit AtSpiTrust(QDBusConnection bus);
    // The last known state; the launcher is asked only while none is known.
    bool enabled();
    // Turns accessibility on and reads the state back.
    bool enable();

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage& message);
    void onOwnerChanged();

private:
    // A read that started before the latest change does not overwrite it.
    bool store(quint64 generation, bool value);

    QDBusConnection m_bus;
    QMutex m_lock;
    std::optional<bool> m_known;
    quint64 m_generation = 0;
};

// Trust is whether the desktop's accessibility bus is enabled; asking turns it on. Elements are
// AT-SPI2 objects on that bus, reached over their own connection so any thread may call.
class AtSpiAccessibility final : public Accessibility {
public:
    // Made on the main thread, which then hears of changes of trust.
    AtSpiAccessibility();
    ~AtSpiAccessibility() override;
    AtSpiAccessibility(const AtSpiAccessibility&) = delete;
    AtSpiAccessibility& operator=(const AtSpiAccessibility&) = delete;

    bool isProcessTrusted(bool prompt) override;
    AxElement applicationElement(qint32 pid) override;
    void setMessagingTimeout(AxElement element, double seconds) override;
    AxAttribute attribute(AxElement element, const QString& name) override;
    int pid(AxElement element, qint32* pid) override;
    int perform(AxElement element, const QString& action) override;
    void release(const QList<AxElement>& elements) override;

    // What is kept for callers: the elements handed out and not released, and the reads asked
    // for ahead whose answers nobody took yet.
    struct Kept {
        qsizetype elements = 0;
        qsizetype readsAhead = 0;
    };
    Kept kept();

    // The accelerator in a key binding as AT-SPI reports it ("n;<Alt>d:n;<Primary>n",
    // "Alt+N;Ctrl+Shift+E") as a command character and modifier bits: Ctrl is Command, Super
    // Control, Alt Option, Shift Shift. Nothing when there is no accelerator, only an access key.
    struct Shortcut {
        QString key;
        qint64 modifiers = 0;
    };
    static std::optional<Shortcut> parseKeyBinding(const QString& binding);

    // Readers of what elements answer; each takes any value and keeps what has the expected shape.
    // a(so): references to other objects as service and path.
    static QList<std::pair<QString, QString>> objectRefs(const QVariant& value);
    // au: a state set.
    static QList<uint> uintList(const QVariant& value);
    // a(sss): actions as name, description and key binding.
    struct ActionInfo {
        QString name;
        QString binding;
    };
    static QList<ActionInfo> actionList(const QVariant& value);

private:
    // One accelerator: "Ctrl+Shift+E", "<Primary><Shift>e", "F5".
    static std::optional<Shortcut> parseKeys(const QString& accelerator);
    // A character, or the name of a key ("F11", "Page_Up").
    static bool isOneKey(const QString& key);

    // The children of one element, in order; the walk reads them one after another.
    struct Siblings {
        QList<AxElement> elements;
        // Those before this index have their reads asked for.
        qsizetype requested = 0;
    };
    struct Ref {
        // Empty for an application element that has not been found on the bus yet.
        QString service;
        QString path;
        qint32 pid = 0;
        int timeoutMs = 6000;
        // The first action's key binding, read once.
        std::optional<std::optional<Shortcut>> shortcut;
        // The list the element came in and its place there.
        std::shared_ptr<Siblings> siblings;
        qsizetype index = 0;
    };
    // The reads of an element that the walk asks for next.
    enum class Fetch { name, keyBinding, state, children };
    static constexpr int kFetches = 4;
    using Pending = std::array<std::optional<QDBusPendingCall>, kFetches>;

    // The answer of a read asked for ahead (used once), else a call now.
    struct FetchReply;
    FetchReply fetch(QDBusConnection& c, quint64 handle, const Ref& r, Fetch what);
    // Asks for every read of the next few siblings at once when the walk, at sibling `from`, comes
    // near the last ones asked for, so their round trips overlap while it goes on; only a few
    // ahead, since a walk may stop early in a long menu.
    void requestAhead(QDBusConnection& c, const std::shared_ptr<Siblings>& siblings, qsizetype from);

    std::optional<Ref> ref(AxElement element);
    AxElement intern(const QString& service, const QString& path, qint32 pid, int timeoutMs,
        std::shared_ptr<Siblings> siblings = {}, qsizetype index = 0);
    // The accessibility bus, connected on first use; nothing when it cannot be reached.
    std::optional<QDBusConnection> bus();
    AxAttribute menuBar(const Ref& app);
    AxAttribute shortcutPart(AxElement element, const Ref& r, bool modifiers);

    QMutex m_lock;
    QHash<quint64, Ref> m_refs;
    QHash<qint32, quint64> m_applications;
    QHash<quint64, Pending> m_pending;
    quint64 m_next = 1;
    QString m_busName;
    std::unique_ptr<AtSpiTrust> m_trust;
};

} // namespace kestrum
