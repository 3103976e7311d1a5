#include "platform/linux/X11HotKeys.h"
#include "platform/linux/X11KeyMonitor.h"
#include "platform/linux/X11Keymap.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace kestrum {

void PrintTo(const KeyEvent& e, std::ostream* os)
{
    *os << (e.type == KeyEventType::keyDown ? "keyDown" : "flagsChanged") << " code " << e.keyCode << " flags 0x"
        << std::hex << e.modifierFlags << std::dec << " window " << e.window;
}

namespace {

constexpr HotKeyId kMain{fourCharCode("KRHK"), 1};
constexpr HotKeyId kSentinel{fourCharCode("KRHK"), 2};
const HotKeyCombination kSuperV{MacKeyCode::v, HotKeyModifier::control};
const HotKeyCombination kAltV{MacKeyCode::v, HotKeyModifier::option};

// Events from the server arrive asynchronously; pump Qt until the condition holds.
bool waitUntil(const std::function<bool()>& condition, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void xdotool(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
}

// A separate client, as another application would be.
class OtherClient {
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_keymap(m_connection)
    {
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    // Grabs V with the X modifiers of the hot-key bits plus extra bits; true when granted.
    bool grabV(quint32 hotKeyModifiers, std::uint16_t extra = 0)
    {
        const auto mods = m_keymap.xModifiers(hotKeyModifiers);
        const auto codes = m_keymap.keycodes(MacKeyCode::v);
        if (!mods || codes.empty())
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_generic_error_t* error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 0, root, std::uint16_t(*mods | extra), codes.front(),
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    std::uint16_t numLockMask() { return m_keymap.numLockMask(); }
    // The server's current modifier state.
    std::uint16_t modifierState()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, root), nullptr), &std::free);
        return reply ? reply->mask : 0;
    }

private:
    xcb_connection_t* m_connection;
    X11Keymap m_keymap;
};

// Turns NumLock on for the scope of a test and off again afterwards.
class NumLockOn {
public:
    explicit NumLockOn(OtherClient& client)
        : m_client(client)
    {
        if (!(m_client.modifierState() & m_client.numLockMask()))
            xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    }
    ~NumLockOn()
    {
        if (m_client.modifierState() & m_client.numLockMask())
            xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    }
    bool active() { return (m_client.modifierState() & m_client.numLockMask()) != 0; }

private:
    OtherClient& m_client;
};

TEST(X11HotKeys, GrabbedCombinationFiresWithAndWithoutNumLockAndStopsWhenUnregistered)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OtherClient other;
    ASSERT_TRUE(other.ok());
    ASSERT_NE(other.numLockMask(), 0);

    X11HotKeys hotKeys;
    QList<HotKeyId> presses;
    hotKeys.installHandler([&](const HotKeyId& id) { presses.append(id); });
    const auto main = hotKeys.registerHotKey(kSuperV, kMain);
    ASSERT_EQ(main.status, HotKeyStatus::registered);
    EXPECT_NE(main.ref, 0u);
    // The sentinel's press marks that everything typed before it has been handled.
    ASSERT_EQ(hotKeys.registerHotKey(kAltV, kSentinel).status, HotKeyStatus::registered);

    // V alone is not the combination.
    xdotool({QStringLiteral("key"), QStringLiteral("v"), QStringLiteral("super+v"), QStringLiteral("alt+v")});
    ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
    EXPECT_EQ(presses, (QList<HotKeyId>{kMain, kSentinel}));

    presses.clear();
    {
        NumLockOn numLock(other);
        ASSERT_TRUE(numLock.active());
        xdotool({QStringLiteral("key"), QStringLiteral("super+v"), QStringLiteral("alt+v")});
        ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
        EXPECT_EQ(presses, (QList<HotKeyId>{kMain, kSentinel}));
    }

    presses.clear();
    hotKeys.unregisterHotKey(main.ref);
    xdotool({QStringLiteral("key"), QStringLiteral("super+v"), QStringLiteral("alt+v")});
    ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
    EXPECT_EQ(presses, (QList<HotKeyId>{kSentinel}));
    // Every lock variant was released.
    EXPECT_TRUE(other.grabV(HotKeyModifier::control));
    EXPECT_TRUE(other.grabV(HotKeyModifier::control, XCB_MOD_MASK_LOCK));
    EXPECT_TRUE(other.grabV(HotKeyModifier::control, other.numLockMask()));
    EXPECT_TRUE(other.grabV(HotKeyModifier::control, std::uint16_t(XCB_MOD_MASK_LOCK | other.numLockMask())));
}

TEST(X11HotKeys, CombinationHeldByAnotherClientIsTakenAndLeavesNoGrabBehind)
{
    const HotKeyCombination superShiftV{MacKeyCode::v, HotKeyModifier::control | HotKeyModifier::shift};
    X11HotKeys hotKeys;
    {
        OtherClient holder;
        ASSERT_TRUE(holder.grabV(superShiftV.modifiers));
        const auto registration = hotKeys.registerHotKey(superShiftV, kMain);
        EXPECT_EQ(registration.status, HotKeyStatus::taken);
        EXPECT_EQ(registration.ref, 0u);

        // The variants that were granted before the refusal are given back.
        OtherClient third;
        EXPECT_TRUE(third.grabV(superShiftV.modifiers, XCB_MOD_MASK_LOCK));
        EXPECT_TRUE(third.grabV(superShiftV.modifiers, third.numLockMask()));
    }
    // Once the other clients are gone the combination is free.
    EXPECT_EQ(hotKeys.registerHotKey(superShiftV, kMain).status, HotKeyStatus::registered);
    // A second registration of our own is refused rather than silently merged.
    EXPECT_EQ(hotKeys.registerHotKey(superShiftV, kSentinel).status, HotKeyStatus::taken);
}

TEST(X11HotKeys, KeyWithoutSymbolFails)
{
    X11HotKeys hotKeys;
    EXPECT_EQ(
        hotKeys.registerHotKey({MacKeyCode::unknown, HotKeyModifier::control}, kMain).status, HotKeyStatus::failed);
    EXPECT_EQ(hotKeys.registerHotKey({MacKeyCode::v, 0x400}, kMain).status, HotKeyStatus::failed);
}

KeyEvent flags(int code, quint64 f)
{
    return {KeyEventType::flagsChanged, code, f, 0};
}
KeyEvent down(int code, quint64 f, quintptr window = 0)
{
    return {KeyEventType::keyDown, code, f, window};
}

TEST(X11KeyMonitor, GlobalMonitorReportsModifiersAsFlagsAndOtherKeysAsKeyDown)
{
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    X11KeyMonitor monitor;
    QList<KeyEvent> events;
    const auto token = monitor.addGlobalMonitor(
        KeyEventMask::keyDown | KeyEventMask::flagsChanged, [&](const KeyEvent& e) { events.append(e); });
    ASSERT_NE(token, 0u);

    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, (QList<KeyEvent>{flags(MacKeyCode::command, ModifierFlag::command)}));
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("ctrl+c"), QStringLiteral("Return"),
        QStringLiteral("super+Left"), QStringLiteral("shift+5")});
    const QList<KeyEvent> expected{
        flags(MacKeyCode::command, ModifierFlag::command),
        flags(MacKeyCode::command, 0),
        down(MacKeyCode::escape, 0),
        flags(MacKeyCode::command, ModifierFlag::command),
        down(MacKeyCode::c, ModifierFlag::command),
        flags(MacKeyCode::command, 0),
        down(MacKeyCode::returnKey, 0),
        flags(MacKeyCode::control, ModifierFlag::control),
        down(MacKeyCode::leftArrow, ModifierFlag::control),
        flags(MacKeyCode::control, 0),
        flags(MacKeyCode::shift, ModifierFlag::shift),
        down(23, ModifierFlag::shift),
        flags(MacKeyCode::shift, 0),
    };
    ASSERT_TRUE(waitUntil([&] { return events.size() >= expected.size(); }));
    EXPECT_EQ(events, expected);

    // NumLock never shows in the flags, so Ctrl alone is still exactly Command.
    OtherClient other;
    NumLockOn numLock(other);
    ASSERT_TRUE(numLock.active());
    events.clear();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl"), QStringLiteral("v")});
    const QList<KeyEvent> withNumLock{
        flags(MacKeyCode::command, ModifierFlag::command),
        flags(MacKeyCode::command, 0),
        down(MacKeyCode::v, 0),
    };
    ASSERT_TRUE(waitUntil([&] { return events.size() >= withNumLock.size(); }));
    EXPECT_EQ(events, withNumLock);

    // Caps Lock is a flag of its own.
    events.clear();
    xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"), QStringLiteral("ctrl"), QStringLiteral("Caps_Lock")});
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 4; }));
    EXPECT_EQ(events.at(0).modifierFlags, ModifierFlag::capsLock);
    EXPECT_EQ(events.at(1).modifierFlags, ModifierFlag::capsLock | ModifierFlag::command);
    EXPECT_EQ(events.at(2).modifierFlags, ModifierFlag::capsLock);
    EXPECT_EQ(events.at(3).modifierFlags, 0u);

    monitor.removeMonitor(token);
    events.clear();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QCoreApplication::processEvents();
    // Nothing arrives once removed; a fresh monitor sees the next key, so the old one would have too.
    QList<KeyEvent> fresh;
    const auto second = monitor.addGlobalMonitor(KeyEventMask::keyDown, [&](const KeyEvent& e) { fresh.append(e); });
    xdotool({QStringLiteral("key"), QStringLiteral("x")});
    ASSERT_TRUE(waitUntil([&] { return !fresh.isEmpty(); }));
    EXPECT_EQ(fresh, (QList<KeyEvent>{down(MacKeyCode::x, 0)}));
    EXPECT_TRUE(events.isEmpty());
    monitor.removeMonitor(second);
}

class RecordingWindow : public QWindow {
public:
    QList<int> pressed;

protected:
    void keyPressEvent(QKeyEvent* e) override { pressed.append(e->key()); }
};

TEST(X11KeyMonitor, LocalMonitorSeesOurWindowsKeysAndMaySwallowThem)
{
    X11KeyMonitor monitor;
    QList<KeyEvent> local;
    QList<KeyEvent> global;
    monitor.addGlobalMonitor(
        KeyEventMask::keyDown | KeyEventMask::flagsChanged, [&](const KeyEvent& e) { global.append(e); });
    monitor.addLocalMonitor(KeyEventMask::keyDown | KeyEventMask::flagsChanged, [&](const KeyEvent& e) {
        local.append(e);
        return e.keyCode == MacKeyCode::escape ? KeyDisposition::swallow : KeyDisposition::passOn;
    });

    RecordingWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const quintptr id = window.winId();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(id)});
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));

    xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("super+v"), QStringLiteral("a")});
    const QList<KeyEvent> expected{
        down(MacKeyCode::escape, 0, id),
        {KeyEventType::flagsChanged, MacKeyCode::control, ModifierFlag::control, id},
        down(MacKeyCode::v, ModifierFlag::control, id),
        {KeyEventType::flagsChanged, MacKeyCode::control, 0, id},
        down(MacKeyCode::a, 0, id),
    };
    ASSERT_TRUE(waitUntil([&] { return local.size() >= expected.size(); }));
    EXPECT_EQ(local, expected);
    // Escape was kept from the window; the rest reached it.
    EXPECT_FALSE(window.pressed.contains(Qt::Key_Escape));
    EXPECT_TRUE(window.pressed.contains(Qt::Key_V));
    EXPECT_TRUE(window.pressed.contains(Qt::Key_A));
    // Our own keys are not reported as other clients' keys.
    EXPECT_TRUE(global.isEmpty());
    window.hide();
}

} // namespace
} // namespace kestrum
