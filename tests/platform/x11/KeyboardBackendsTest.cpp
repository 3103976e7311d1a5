// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kestrum {

void PrintTo(const KeyEvent& e, std::ostream* os)
{
    *os << (e.type == KeyEventType::keyDown ? "keyDown" : "flagsChanged") << " code " << e.keyCode << " flags 0x"
        << std::hex << e.modifierFlags << std::dec << " window " << e.window;
}

void PrintTo(const HotKeyId& id, std::ostream* os)
{
    *os << "hot key " << id.number;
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

    // Grabs a key with exactly these X modifiers on the first root; true when granted.
    bool grabKey(std::uint8_t keycode, std::uint16_t mods)
    {
        xcb_generic_error_t* error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 0, root(), mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    // Grabs V with the X modifiers of the hot-key bits plus extra bits; true when granted.
    bool grabV(quint32 hotKeyModifiers, std::uint16_t extra = 0)
    {
        const auto mods = m_keymap.xModifiers(hotKeyModifiers);
        const auto codes = m_keymap.keycodes(MacKeyCode::v);
        if (!mods || codes.empty())
            return false;
        return grabKey(codes.front(), std::uint16_t(*mods | extra));
    }
    std::uint16_t numLockMask() { return m_keymap.numLockMask(); }
    // Keys of a MacKeyCode in the keymap as it was when this client first asked.
    std::vector<std::uint8_t> keycodes(int macKeyCode) { return m_keymap.keycodes(macKeyCode); }
    std::uint16_t xModifiers(quint32 hotKeyModifiers) { return m_keymap.xModifiers(hotKeyModifiers).value_or(0); }
    // The server's current modifier state.
    std::uint16_t modifierState()
    {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, root()), nullptr), &std::free);
        return reply ? reply->mask : 0;
    }
    // Server-wide: whether held keys repeat.
    void setAutoRepeat(bool on)
    {
        const std::uint32_t mode = on ? XCB_AUTO_REPEAT_MODE_ON : XCB_AUTO_REPEAT_MODE_OFF;
        std::free(xcb_request_check(
            m_connection, xcb_change_keyboard_control_checked(m_connection, XCB_KB_AUTO_REPEAT_MODE, &mode)));
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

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

TEST(X11HotKeys, HeldCombinationIsOnePressUntilItsRelease)
{
    OtherClient other;
    ASSERT_TRUE(other.ok());
    other.setAutoRepeat(true);
    X11HotKeys hotKeys;
    QList<HotKeyId> presses;
    hotKeys.installHandler([&](const HotKeyId& id) { presses.append(id); });
    ASSERT_EQ(hotKeys.registerHotKey(kSuperV, kMain).status, HotKeyStatus::registered);
    ASSERT_EQ(hotKeys.registerHotKey(kAltV, kSentinel).status, HotKeyStatus::registered);

    xdotool({QStringLiteral("keydown"), QStringLiteral("super+v")});
    // The server repeats the held key: several presses reach the backend, one reaches the handler.
    const bool repeated = waitUntil([&] { return hotKeys.grabbedPresses() >= 4; }, 10000);
    xdotool({QStringLiteral("keyup"), QStringLiteral("super+v")});
    ASSERT_TRUE(repeated);
    // The release was seen: the next press is a press again.
    xdotool({QStringLiteral("key"), QStringLiteral("super+v"), QStringLiteral("alt+v")});
    ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
    EXPECT_EQ(presses, (QList<HotKeyId>{kMain, kMain, kSentinel}));
}

// Switches the server's keyboard layout for the scope of a test and restores the one it found.
class LayoutScope {
public:
    LayoutScope()
    {
        QProcess query;
        query.start(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
        query.waitForFinished();
        for (const QByteArray& line : query.readAllStandardOutput().split('\n')) {
            const auto colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed();
            const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
            if (key == "layout")
                m_layout = value;
            else if (key == "variant")
                m_variant = value;
            else if (key == "options")
                m_options = value;
        }
    }
    ~LayoutScope() { apply(m_layout, m_variant, m_options); }
    bool found() const { return !m_layout.isEmpty(); }
    bool set(const QString& layout, const QString& variant) { return apply(layout, variant, m_options); }
    bool restore() { return apply(m_layout, m_variant, m_options); }

private:
    static bool apply(const QString& layout, const QString& variant, const QString& options)
    {
        // An empty -option first clears the options before the listed ones are added.
        QStringList args{QStringLiteral("-layout"), layout, QStringLiteral("-variant"), variant,
            QStringLiteral("-option"), QString()};
        if (!options.isEmpty())
            args << QStringLiteral("-option") << options;
        return QProcess::execute(QStringLiteral("setxkbmap"), args) == 0;
    }

    QString m_layout;
    QString m_variant;
    QString m_options;
};

// The grabs follow a new keymap only once the backend has read the change, which nothing in the
// protocol lets a test wait for: type the combination until its hot key fires.
bool typeUntilSeen(const QString& keys, const QList<HotKeyId>& presses, const HotKeyId& id)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) != 0)
            return false;
        if (waitUntil([&] { return presses.contains(id); }, 250))
            return true;
    }
    return false;
}

TEST(X11HotKeys, GrabsFollowTheSymbolWhenTheKeymapChanges)
{
    struct Row {
        HotKeyCombination combination;
        HotKeyId id;
        QString typed; // the combination by its symbol
        QString oldPlace; // the key V was on before, by its new symbol
    };
    const Row rows[] = {
        {kSuperV, {fourCharCode("KRHK"), 11}, QStringLiteral("super+v"), QStringLiteral("super+k")},
        {{MacKeyCode::v, HotKeyModifier::control | HotKeyModifier::shift}, {fourCharCode("KRHK"), 12},
            QStringLiteral("super+shift+v"), QStringLiteral("super+shift+k")},
        {kAltV, {fourCharCode("KRHK"), 13}, QStringLiteral("alt+v"), QStringLiteral("alt+k")},
    };
    const HotKeyCombination ctrlV{MacKeyCode::v, HotKeyModifier::command};

    LayoutScope layout;
    ASSERT_TRUE(layout.found());
    X11HotKeys hotKeys;
    QList<HotKeyId> presses;
    hotKeys.installHandler([&](const HotKeyId& id) { presses.append(id); });
    for (const Row& row : rows)
        ASSERT_EQ(hotKeys.registerHotKey(row.combination, row.id).status, HotKeyStatus::registered);
    ASSERT_EQ(hotKeys.registerHotKey(ctrlV, kSentinel).status, HotKeyStatus::registered);
    const auto oldV = OtherClient().keycodes(MacKeyCode::v);
    ASSERT_FALSE(oldV.empty());

    ASSERT_TRUE(layout.set(QStringLiteral("us"), QStringLiteral("dvorak")));
    {
        // V now lies on another key, and K on the one V left.
        OtherClient fresh;
        const auto newV = fresh.keycodes(MacKeyCode::v);
        const auto newK = fresh.keycodes(MacKeyCode::k);
        ASSERT_FALSE(newV.empty());
        ASSERT_EQ(std::find(newV.begin(), newV.end(), oldV.front()), newV.end());
        ASSERT_NE(std::find(newK.begin(), newK.end(), oldV.front()), newK.end());
    }
    ASSERT_TRUE(typeUntilSeen(QStringLiteral("ctrl+v"), presses, kSentinel));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        presses.clear();
        xdotool({QStringLiteral("key"), row.oldPlace, row.typed, QStringLiteral("ctrl+v")});
        ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
        EXPECT_EQ(presses, (QList<HotKeyId>{row.id, kSentinel}));
    }

    // And back again.
    ASSERT_TRUE(layout.restore());
    presses.clear();
    ASSERT_TRUE(typeUntilSeen(QStringLiteral("ctrl+v"), presses, kSentinel));
    presses.clear();
    xdotool(
        {QStringLiteral("key"), QStringLiteral("super+period"), QStringLiteral("super+v"), QStringLiteral("ctrl+v")});
    ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
    EXPECT_EQ(presses, (QList<HotKeyId>{rows[0].id, kSentinel}));
}

TEST(X11HotKeys, KeysTakenAfterAKeymapChangeKeepTheRegistrationUntilTheyAreFree)
{
    const HotKeyCombination ctrlV{MacKeyCode::v, HotKeyModifier::command};
    LayoutScope layout;
    ASSERT_TRUE(layout.found());
    X11HotKeys hotKeys;
    QList<HotKeyId> presses;
    QList<std::pair<HotKeys::Ref, HotKeyStatus>> statuses;
    hotKeys.installHandler([&](const HotKeyId& id) { presses.append(id); });
    hotKeys.installStatusHandler([&](HotKeys::Ref ref, HotKeyStatus status) { statuses.append({ref, status}); });
    const auto main = hotKeys.registerHotKey(kSuperV, kMain);
    ASSERT_EQ(main.status, HotKeyStatus::registered);
    ASSERT_EQ(hotKeys.registerHotKey(ctrlV, kSentinel).status, HotKeyStatus::registered);

    // Another client holds Super on the key where the next layout puts V: the US period key.
    constexpr int kMacPeriod = 47;
    auto holder = std::make_unique<OtherClient>();
    const auto periodKeys = holder->keycodes(kMacPeriod);
    ASSERT_FALSE(periodKeys.empty());
    const std::uint16_t super = holder->xModifiers(HotKeyModifier::control);
    ASSERT_TRUE(holder->grabKey(periodKeys.front(), super));

    ASSERT_TRUE(layout.set(QStringLiteral("us"), QStringLiteral("dvorak")));
    ASSERT_TRUE(waitUntil([&] { return !statuses.isEmpty(); }, 10000));
    EXPECT_EQ(statuses, (QList<std::pair<HotKeys::Ref, HotKeyStatus>>{{main.ref, HotKeyStatus::taken}}));
    // No lock variant is kept, and the key V left is not grabbed any more.
    OtherClient third;
    EXPECT_TRUE(third.grabKey(periodKeys.front(), std::uint16_t(super | XCB_MOD_MASK_LOCK)));
    presses.clear();
    xdotool({QStringLiteral("key"), QStringLiteral("super+k"), QStringLiteral("super+v"), QStringLiteral("ctrl+v")});
    ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
    EXPECT_EQ(presses, (QList<HotKeyId>{kSentinel}));

    // Freed and back on the old layout, the same registration works again.
    holder.reset();
    ASSERT_TRUE(layout.restore());
    ASSERT_TRUE(waitUntil([&] { return statuses.size() >= 2; }, 10000));
    EXPECT_EQ(statuses.last(), (std::pair{main.ref, HotKeyStatus::registered}));
    presses.clear();
    xdotool({QStringLiteral("key"), QStringLiteral("super+v"), QStringLiteral("ctrl+v")});
    ASSERT_TRUE(waitUntil([&] { return presses.contains(kSentinel); }));
    EXPECT_EQ(presses, (QList<HotKeyId>{kMain, kSentinel}));
    hotKeys.unregisterHotKey(main.ref);
    EXPECT_TRUE(third.grabV(HotKeyModifier::control));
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

TEST(X11KeyMonitor, ButtonPressesAndWheelStepsReachOnlyMonitorsThatAskForThem)
{
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    X11KeyMonitor monitor;
    QList<KeyEvent> pointer;
    QList<KeyEvent> keys;
    const auto withPointer = monitor.addGlobalMonitor(
        KeyEventMask::pointerDown | KeyEventMask::flagsChanged, [&](const KeyEvent& e) { pointer.append(e); });
    const auto keysOnly = monitor.addGlobalMonitor(
        KeyEventMask::keyDown | KeyEventMask::flagsChanged, [&](const KeyEvent& e) { keys.append(e); });

    // Ctrl+click, then Ctrl+wheel down (button 5): each press once, with the held flag.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("click"), QStringLiteral("5")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    const KeyEvent press{KeyEventType::pointerDown, MacKeyCode::unknown, ModifierFlag::command, 0};
    const QList<KeyEvent> expected{
        flags(MacKeyCode::command, ModifierFlag::command),
        press,
        press,
        flags(MacKeyCode::command, 0),
    };
    ASSERT_TRUE(waitUntil([&] { return pointer.size() >= expected.size(); }));
    EXPECT_EQ(pointer, expected);
    EXPECT_EQ(keys, (QList<KeyEvent>{expected.first(), expected.last()}));
    monitor.removeMonitor(withPointer);
    monitor.removeMonitor(keysOnly);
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
