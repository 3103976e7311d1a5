// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeys.h"
#include "platform/common/HandlerTable.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

struct xcb_connection_t;
class QSocketNotifier;

namespace kestrum {

class X11Keymap;

// Passive key grabs on the root windows, on a connection of its own to $DISPLAY: XKB detectable
// autorepeat is a setting of the connection, and on Qt's it would hide repeats from Qt's own key
// handling. Each combination is grabbed also with Caps Lock and NumLock on, so it fires whatever
// those locks are, and is grabbed anew by its symbol whenever the keymap changes. A combination
// one of whose modifier keys another client grabs alone (a window manager's overlay or menu key)
// is taken: pressing that key hands the keyboard to the other client, which never passes the
// combination on. Inert when Qt does not run on X11: every registration then fails.
class X11HotKeys final : public QObject, public HotKeys {
    Q_OBJECT

public:
    X11HotKeys();
    ~X11HotKeys() override;

    Registration registerHotKey(const HotKeyCombination& combination, const HotKeyId& id) override;
    void unregisterHotKey(Ref ref) override;
    Ref installHandler(std::function<void(const HotKeyId&)> handler) override;
    void removeHandler(Ref ref) override;
    Ref installStatusHandler(std::function<void(Ref, HotKeyStatus)> handler) override;
    void removeStatusHandler(Ref ref) override;

    // Presses of a registered combination that the server sent, autorepeats included.
    quint64 grabbedPresses() const { return m_grabbedPresses; }

private:
    struct Grab {
        std::uint32_t root;
        std::uint8_t keycode;
        std::uint16_t modifiers;
        bool operator==(const Grab&) const = default;
    };
    // Where a combination lies in the current keymap.
    struct Placement {
        std::uint16_t modifiers = 0; // without the lock variants
        std::vector<std::uint8_t> keycodes;
        std::vector<Grab> grabs; // every key and lock variant on every root
    };
    struct Entry {
        HotKeyId id;
        HotKeyCombination combination;
        HotKeyStatus status = HotKeyStatus::registered;
        Placement placement; // empty unless registered
    };

    std::optional<Placement> place(const HotKeyCombination& combination);
    bool overlapsOthers(Ref ref, const std::vector<Grab>& grabs) const;
    bool modifierKeyHeldElsewhere(std::uint16_t modifiers);
    HotKeyStatus grab(const std::vector<Grab>& grabs);
    void ungrab(const std::vector<Grab>& grabs);
    void readEvents();
    void handleKey(const void* event, bool press);
    void regrab();
    void deliver(Ref ref);
    void reportStatus(Ref ref);

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<std::uint32_t> m_roots;
    std::unique_ptr<X11Keymap> m_keymap;
    bool m_xinput = false; // XInput 2 passive grabs can be asked about
    std::map<Ref, Entry> m_registered;
    // Keys whose press fired and whose release has not come yet: a press of one of them is the
    // server repeating it.
    std::set<std::uint8_t> m_held;
    HandlerTable<std::function<void(const HotKeyId&)>> m_handlers;
    HandlerTable<std::function<void(Ref, HotKeyStatus)>> m_statusHandlers;
    Ref m_next = 1;
    quint64 m_grabbedPresses = 0;
};

} // namespace kestrum
