#pragma once

#include "platform/HandlerTable.h"
#include "platform/HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace kestrum {

class X11Keymap;

// Passive key grabs on the root windows, on Qt's X connection. Each combination is grabbed also
// with Caps Lock and NumLock on, so it fires whatever those locks are. Inert when Qt does not run
// on X11: every registration then fails.
class X11HotKeys final : public QObject, public HotKeys, private QAbstractNativeEventFilter {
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

private:
    struct Grab {
        std::uint32_t root;
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };
    struct Entry {
        HotKeyId id;
        std::vector<std::uint8_t> keycodes;
        std::uint16_t modifiers = 0; // without the lock variants
        std::vector<Grab> grabs;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void ungrab(const std::vector<Grab>& grabs);
    void deliver(Ref ref);

    xcb_connection_t* m_connection;
    std::vector<std::uint32_t> m_roots;
    std::unique_ptr<X11Keymap> m_keymap;
    std::map<Ref, Entry> m_registered;
    HandlerTable<std::function<void(const HotKeyId&)>> m_handlers;
    HandlerTable<std::function<void(Ref, HotKeyStatus)>> m_statusHandlers;
    Ref m_next = 1;
};

} // namespace kestrum
