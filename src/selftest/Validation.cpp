// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/Validation.h"

#include "core/ClipboardArchive.h"
#include "core/ClipboardHistory.h"
#include "core/HoverPolicy.h"
#include "core/NotchGeometry.h"
#include "core/Preferences.h"
#include "media/MediaMath.h"
#include "media/MediaSnapshot.h"
#include "menubar/MenuBarApps.h"
#include "model/Model.h"
#include "productivity/NoteHistory.h"
#include "productivity/Productivity.h"
#include "selftest/SelfTestSupport.h"
#include "selftest/SubsystemChecks.h"

#include <QDir>

#include <limits>
#include <vector>

namespace kestrum::selftest {

namespace {

void put(Pasteboard& board, const QString& text)
{
    board.clearContents();
    board.setString(text);
}

void setHistoryLimit(Model& model, qint64 limit)
{
    model.preferences().update([limit](PreferenceValues& v) { v.historyLimit = limit; });
}

// What the history page does when the user picks an entry, then the next capture step.
void copyBack(Model& model, const QString& text)
{
    model.copyBack(text);
    model.pollClipboard();
}

// Exact comparison: QRectF's own == is fuzzy.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// A display off the origin in x and below it in y (left edge 1000, top edge 82, middle 1756) with a
// 185 x 32 notch between its two menu-bar strips.
ScreenInfo testDisplay()
{
    ScreenInfo s;
    s.frame = QRectF(1000, -900, 1512, 982);
    s.safeAreaTopInset = 32;
    s.auxiliaryTopLeftArea = QRectF(1000, 50, 663.5, 32);
    s.auxiliaryTopRightArea = QRectF(1848.5, 50, 663.5, 32);
    return s;
}

// Pointer positions on the test display.
const QPointF kNotchTop{1756, 82}; // the display's top row, on the notch's middle
const QPointF kUnderNotch{1756, 45}; // 5 points under the notch
const QPointF kBelowZone{1756, 43}; // 7 points under the notch
const QPointF kBesideNotch{1658.5, 66}; // 5 points left of the notch
const QPointF kInPanel{1756, 0}; // on the open panel, outside the approach zone
const QPointF kFar{1100, -800}; // on the display, away from notch and panel

void checkNotchGeometry()
{
    const ScreenInfo display = testDisplay();
    const QRectF notch = notchRect(display);
    expect(hasNotch(display) && sameRect(notch, QRectF(1663.5, 50, 185, 32)),
        "the notch fills the gap between the menu-bar strips of an offset display");
    const QRectF zone = activationRect(notch);
    expect(sameRect(zone, QRectF(1659.5, 44, 193, 38)), "the approach zone is wider and lower than the notch");
    expect(containsInclusive(zone, kNotchTop), "the display's top row on the notch is in the approach zone");
    expect(containsInclusive(zone, kUnderNotch), "5 points under the notch is in the approach zone");
    expect(!containsInclusive(zone, kBelowZone), "7 points under the notch is outside the approach zone");
    expect(!containsInclusive(zone, kBesideNotch), "5 points beside the notch is outside the approach zone");
    expect(!containsInclusive(QRectF(kNotchTop, QSizeF(0, 0)), kNotchTop)
            && !containsInclusive(QRectF(kNotchTop + QPointF(4, 4), QSizeF(-8, -8)), kNotchTop),
        "an empty zone contains nothing");

    ScreenInfo plain;
    plain.frame = display.frame;
    const QRectF fallback = notchRect(plain);
    expect(!hasNotch(plain) && fallback.width() == 160 && fallback.height() == 24 && midX(fallback) == 1756
            && topEdge(fallback) == 82,
        "without a notch a 160 x 24 tab is centred at the top of the display");
}

// What keeps hover from acting during one poll.
struct Hold {
    int locks = 0;
    int menus = 0;
    MouseButtons buttons = {};
    bool pinned = false;
    bool capture = false;
};

// The delegate's half of hover, played by hand on the test display: it places the panel, feeds
// the policy and applies its decisions as the delegate's expand and collapse do. Times are
// uptime seconds in quarters, so every difference is exact.
class HoverDesk {
public:
    explicit HoverDesk(const PreferenceValues& prefs)
        : m_prefs(prefs)
    {
        place(-1.0);
    }

    HoverDecision poll(double now, const QPointF& pointer, const Hold& hold)
    {
        HoverInputs in;
        in.now = now;
        in.pointerInside = inside(pointer);
        in.expanded = m_expanded;
        in.hover = m_prefs.hover;
        in.openDelay = m_prefs.openDelay;
        in.closeDelay = m_prefs.closeDelay;
        in.captureBusy = hold.capture;
        in.pinned = hold.pinned;
        in.interactionLocks = hold.locks;
        in.menuDepth = hold.menus;
        in.pressedButtons = hold.buttons;
        in.repositioningUntil = m_settleUntil;
        const HoverDecision decision = m_hover.poll(in);
        if (decision == HoverDecision::expand)
            expand(now, pointer);
        else if (decision == HoverDecision::collapse)
            collapse(now, pointer);
        return decision;
    }

    // Also the opening by hot key or status item, which does not come from hover.
    void expand(double now, const QPointF& pointer)
    {
        m_expanded = true;
        place(now);
        m_hover = HoverPolicy::afterExpand(inside(pointer));
    }

    // Also the explicit close (Escape, status item).
    void collapse(double now, const QPointF& pointer)
    {
        m_expanded = false;
        place(now);
        m_hover = HoverPolicy::afterCollapse(inside(pointer));
    }

private:
    void place(double now)
    {
        const PanelState state{false, m_expanded, Page::home, false, m_prefs.layout};
        const auto g = placePanel({testDisplay()}, std::nullopt, m_prefs.screenMain, state);
        expect(g.has_value(), "the panel is placed on the test display");
        if (!sameRect(g->frame, m_frame))
            m_settleUntil = now + kRepositionSettle;
        m_frame = g->frame;
        m_activation = g->activation;
    }

    bool inside(const QPointF& pointer) const { return pointerInside(pointer, m_activation, m_expanded, m_frame); }

    PreferenceValues m_prefs;
    bool m_expanded = false;
    QRectF m_frame;
    QRectF m_activation;
    double m_settleUntil = -std::numeric_limits<double>::infinity();
    HoverPolicy m_hover;
};

enum class Act {
    poll,
    open, // hot key or status item: not from hover, no poll
    close, // Escape or status item, no poll
};

struct HoverStep {
    double t;
    QPointF at;
    HoverDecision expect = HoverDecision::none;
    Hold hold = {};
    Act act = Act::poll;
};

struct HoverCase {
    const char* name;
    PreferenceValues prefs;
    std::vector<HoverStep> steps;
};

void runHoverCases(const std::vector<HoverCase>& cases)
{
    for (const HoverCase& c : cases) {
        HoverDesk desk(c.prefs);
        for (const HoverStep& s : c.steps) {
            HoverDecision decision = HoverDecision::none;
            switch (s.act) {
            case Act::poll:
                decision = desk.poll(s.t, s.at, s.hold);
                break;
            case Act::open:
                desk.expand(s.t, s.at);
                break;
            case Act::close:
                desk.collapse(s.t, s.at);
                break;
            }
            expect(decision == s.expect, c.name);
        }
    }
}

constexpr auto kNone = HoverDecision::none;
constexpr auto kExpand = HoverDecision::expand;
constexpr auto kCollapse = HoverDecision::collapse;

// Hover with the delays of a freshly migrated record: no open delay.
void checkImmediateHover(const PreferenceValues& prefs)
{
    runHoverCases({
        {"hover opens on the first poll on the notch's top row", prefs, {{0.0, kNotchTop, kExpand}}},
        {"hover opens at once in the approach zone, never beside it", prefs,
            {{0.0, kBesideNotch}, {0.25, kBelowZone}, {0.5, kUnderNotch, kExpand}}},
        {"an explicit close on the notch holds hover off until the pointer has left", prefs,
            {{0.0, kNotchTop, kExpand}, {0.25, kNotchTop}, {0.5, kNotchTop, kNone, {}, Act::close}, {0.75, kNotchTop},
                {2.0, kUnderNotch}, {2.25, kBelowZone}, {2.5, kNotchTop, kExpand}}},
        {"leaving closes the panel, coming back reopens it", prefs,
            {{0.0, kNotchTop, kExpand}, {0.25, kFar}, {0.5, kFar}, {0.75, kFar, kCollapse}, {1.0, kNotchTop, kExpand}}},
    });
}

// Hover with an open delay (the preserved custom record) and the default close delay.
void checkHoverRules(const PreferenceValues& prefs)
{
    PreferenceValues off = prefs;
    off.hover = false;
    std::vector<HoverCase> cases = {
        {"hover opens once the pointer rested for the open delay, restarted by leaving", prefs,
            {{0.0, kNotchTop}, {0.25, kNotchTop}, {0.5, kBelowZone}, {0.75, kNotchTop}, {1.0, kNotchTop},
                {1.25, kNotchTop, kExpand}}},
        {"leaving the open panel closes it after the close delay", prefs,
            {{0.0, kNotchTop}, {0.5, kNotchTop, kExpand}, {0.75, kInPanel}, {1.0, kFar}, {1.25, kFar},
                {1.5, kFar, kCollapse}}},
        {"coming back restarts the close delay", prefs,
            {{0.0, kNotchTop}, {0.5, kNotchTop, kExpand}, {1.0, kFar}, {1.25, kInPanel}, {1.5, kFar}, {1.75, kFar},
                {2.0, kFar, kCollapse}}},
        {"a keyboard opening stays open until the pointer has visited the panel", prefs,
            {{0.0, kFar, kNone, {}, Act::open}, {0.25, kFar}, {5.0, kFar}, {5.25, kInPanel}, {5.5, kFar}, {5.75, kFar},
                {6.0, kFar, kCollapse}}},
        {"a close on the notch suppresses hover; leaving while held lifts it", prefs,
            {{0.0, kNotchTop, kNone, {}, Act::open}, {0.25, kNotchTop, kNone, {}, Act::close}, {0.5, kNotchTop},
                {2.0, kNotchTop}, {2.25, kBelowZone, kNone, {.locks = 1}}, {2.5, kNotchTop}, {2.75, kNotchTop},
                {3.0, kNotchTop, kExpand}}},
        {"hover switched off neither opens nor closes", off,
            {{0.0, kNotchTop}, {5.0, kNotchTop}, {5.25, kNotchTop, kNone, {}, Act::open}, {5.5, kFar}, {10.0, kFar}}},
        {"a running capture keeps hover still", prefs,
            {{0.0, kNotchTop, kNone, {.capture = true}}, {5.0, kNotchTop, kNone, {.capture = true}}}},
    };
    // Each lock keeps the closed panel closed and the open one open, and every timing starts anew
    // once it is released.
    const struct {
        const char* name;
        Hold hold;
    } locks[] = {
        {"an interaction lock holds the panel", {.locks = 1}},
        {"an open menu holds the panel", {.menus = 1}},
        {"a pressed mouse button holds the panel", {.buttons = MouseButton::left}},
        {"the pin holds the panel", {.pinned = true}},
    };
    for (const auto& l : locks) {
        cases.push_back({l.name, prefs,
            {{0.0, kNotchTop, kNone, l.hold}, {1.0, kNotchTop, kNone, l.hold}, {1.25, kNotchTop}, {1.5, kNotchTop},
                {1.75, kNotchTop, kExpand}, {2.0, kFar, kNone, l.hold}, {3.0, kFar, kNone, l.hold}, {3.25, kFar},
                {3.5, kFar}, {3.75, kFar, kCollapse}}});
    }
    runHoverCases(cases);
}

// The panel's size in every state, centred on the notch and hanging from the display's top edge.
void checkLayoutDimensions()
{
    const struct {
        PanelState state;
        QSizeF size;
    } rows[] = {
        {{true, false, Page::home, false, PanelLayout::balanced}, {209, 48}},
        {{true, true, Page::onboarding, true, PanelLayout::tall}, {209, 48}},
        {{false, false, Page::clipboard, true, PanelLayout::wide}, {185, 32}},
        {{false, true, Page::onboarding, true, PanelLayout::wide}, {640, 528}},
        {{false, true, Page::home, true, PanelLayout::tall}, {440, 112}},
        {{false, true, Page::clipboard, true, PanelLayout::balanced}, {620, 466}},
        {{false, true, Page::home, false, PanelLayout::wide}, {800, 378}},
        {{false, true, Page::clipboard, false, PanelLayout::wide}, {800, 426}},
        {{false, true, Page::settings, false, PanelLayout::wide}, {800, 426}},
        {{false, true, Page::home, false, PanelLayout::balanced}, {620, 378}},
        {{false, true, Page::weather, false, PanelLayout::balanced}, {620, 466}},
        {{false, true, Page::home, false, PanelLayout::tall}, {520, 556}},
        {{false, true, Page::clipboard, false, PanelLayout::tall}, {520, 556}},
    };
    for (const auto& row : rows) {
        const auto g = placePanel({testDisplay()}, std::nullopt, false, row.state);
        expect(g.has_value(), "the panel is placed on the test display");
        expect(g->frame.width() == row.size.width() && g->frame.height() == row.size.height(), "panel size");
        expect(midX(g->frame) == 1756 && topEdge(g->frame) == 82, "the panel hangs from the top, on the notch");
    }
}

// Undo and redo carry the empty text as a real state; another note starts a history of its own.
void checkNoteHistory()
{
    NoteHistory history;
    history.record(QStringLiteral("Test"));
    history.record(QString());
    expect(history.undo() == QStringLiteral("Test"), "undo gives the earlier text");
    const std::optional<QString> redone = history.redo();
    expect(redone.has_value() && redone->isEmpty(), "redo gives the empty text back");
    expect(history.undo() == QStringLiteral("Test"), "undo again");
    history.record(QStringLiteral("Neu"));
    expect(!history.redo().has_value(), "a new text clears what could be redone");
    history.reset(QStringLiteral("Andere Notiz"));
    expect(!history.undo().has_value() && history.current == QStringLiteral("Andere Notiz"),
        "another note has no history of the one before");
}

// The old default open delay becomes immediate hover once; any other delay stays. Returns the
// migrated record.
PreferenceValues checkMigration(const std::shared_ptr<Defaults>& suite)
{
    PreferenceValues legacy;
    legacy.openDelay = 0.12;
    auto legacyJson = legacy.encode();
    expect(legacyJson.has_value(), "the legacy record encodes");
    suite->setData(kPreferencesKey, *legacyJson);
    PreferenceValues migrated;
    {
        Preferences preferences(suite);
        migrated = preferences.values();
    }
    expect(migrated.openDelay == 0.0, "a stored 0.12 s open delay is migrated to 0");
    expect(migrated == PreferenceValues{}, "the migration changes nothing else");
    suite->setData(kPreferencesKey, *legacyJson);
    {
        Preferences preferences(suite);
        expect(preferences.values().openDelay == 0.12, "the migration runs once");
    }
    suite->remove(kHoverMigrationKey);
    legacy.openDelay = 0.35;
    legacyJson = legacy.encode();
    expect(legacyJson.has_value(), "the custom record encodes");
    suite->setData(kPreferencesKey, *legacyJson);
    {
        Preferences preferences(suite);
        expect(preferences.values() == legacy, "a custom open delay is kept");
    }
    suite->remove(kPreferencesKey);
    return migrated;
}

void checkPreferencePersistence(const std::shared_ptr<Defaults>& suite)
{
    Preferences first(suite);
    expect(first.values().hover && first.values().layout == PanelLayout::balanced, "preference defaults");
    first.update([](PreferenceValues& v) { v.layout = PanelLayout::wide; });
    first.update([](PreferenceValues& v) { v.closeDelay = 1.1; });
    first.update([](PreferenceValues& v) { v.shortcut = HistoryShortcut::controlShiftV; });
    first.update([](PreferenceValues& v) { v.historyLimit = 20; });
    const PreferenceValues& v = first.values();
    expect(v.layout == PanelLayout::wide && v.closeDelay == 1.1 && v.shortcut == HistoryShortcut::controlShiftV
            && v.historyLimit == 20,
        "preference assignments");
    Preferences second(suite);
    expect(second.values() == first.values(), "the preference record reloads in all its fields");
}

void checkMediaText()
{
    MediaSnapshot sample;
    sample.title = QStringLiteral("Test");
    sample.artist = QStringLiteral("Test");
    sample.app = QStringLiteral("Music");
    sample.trackID = QStringLiteral("123");
    sample.playing = true;
    sample.duration = 120;
    sample.position = 30;
    sample.receivedAt = QDateTime::fromSecsSinceEpoch(10, Qt::UTC);
    expect(sample.elapsed(QDateTime::fromSecsSinceEpoch(20, Qt::UTC)) == 40, "playback runs on with the clock");
    expect(sample.elapsed(QDateTime::fromSecsSinceEpoch(200, Qt::UTC)) == 120, "playback stops at the duration");
    expect(MediaMath::timestamp(125) == QStringLiteral("2:05"), "a position as minutes and seconds");
    expect(MediaMath::literal(QStringLiteral("a\"b\\c")) == QStringLiteral("\"a\\\"b\\\\c\""),
        "a script literal escapes quote and backslash");
}

void checkDrafts(const std::shared_ptr<Defaults>& suite, const Platform& platform)
{
    Productivity first(suite, platform.clock);
    first.setNoteDraft(QStringLiteral("Entwurf bleibt"));
    first.setWorkspaceDraft(QStringLiteral("Arbeit"));
    first.setWorkspacePaths({QUrl::fromLocalFile(QStringLiteral("/Applications"))});
    Productivity second(suite, platform.clock);
    expect(second.noteDraft() == QStringLiteral("Entwurf bleibt"), "the note draft persists");
    expect(second.workspaceDraft() == QStringLiteral("Arbeit"), "the workspace draft persists");
    expect(second.workspacePaths().size() == 1, "the workspace draft's paths persist");
}

} // namespace

void testPreferencesAndHover(Environment& environment)
{
    // Steps 1 to 5 need no stores.
    checkNotchGeometry();
    checkForecastHour();
    checkWeatherExchange();
    pass(QStringLiteral("PASS: MET Norway forecast selection, stale/future data, night symbols, persisted cache, "
                        "coordinate precision, conditional requests, expiry and backoff"));
    checkCaptureArguments();
    checkNoteHistory();

    // From here on every step works on one suite, as the earlier steps left it.
    QString suiteName;
    auto suite = environment.makeSuite(QStringLiteral("Kestrum.PreferenceTests."), &suiteName);
    const Platform platform = environment.platform();
    std::unique_ptr<MenuBarApps> apps = checkMenuBarChoices(suite, platform);
    checkWingGeometry();
    pass(QStringLiteral(
        "PASS: notification/music wing never exceeds closed-notch height; 24/32/37-point notches and offset displays"));
    checkMenuNotices(*apps, suite, platform);
    apps.reset();
    pass(QStringLiteral("PASS: Apple menu filtering; notification opt-in/persistence, semantic counters, baseline, "
                        "increases, resets, absent labels"));
    checkTrackToast(suite);
    pass(QStringLiteral("PASS: menu integration opt-in and selection persistence; toast defaults/settings; actual "
                        "track changes versus startup, pause, seek, resume and temporary player absence"));
    checkOnboarding(suite);
    pass(QStringLiteral(
        "PASS: first-launch setup; interrupted setup resumes; completed setup stays completed; step bounds"));

    const PreferenceValues migrated = checkMigration(suite);
    checkImmediateHover(migrated);
    pass(QStringLiteral("PASS: immediate hover; notch top edge and approach zone; leave/reenter after explicit "
                        "close; old delay migration and custom delay preservation"));
    PreferenceValues custom = migrated;
    custom.openDelay = 0.35;
    checkPreferencePersistence(suite);
    checkMediaText();
    checkWeatherSwitchOff(suite, platform);
    pass(QStringLiteral("PASS: real notch dimensions including display offsets; no-notch fallback; weather "
                        "decoding/night icons; capture arguments and paths"));
    checkDrafts(suite, platform);
    checkLayoutDimensions();
    checkHoverRules(custom);
    pass(QStringLiteral("PASS: note undo/redo/isolation; preferences persistence; all layout dimensions; hover "
                        "open/leave/reentry/locks/keyboard/suppression; media seek limits and progress; draft "
                        "persistence"));

    environment.removeSuite(suiteName);
}

void testClipboard(Model& model)
{
    Pasteboard& board = *model.clipboard();
    model.clipboardHistory().setRecording(true);
    setHistoryLimit(model, 20);

    for (const char* text : {"Test eins", "Test zwei", "Test eins"}) {
        put(board, QString::fromUtf8(text));
        model.pollClipboard();
    }
    expect(model.clips().size() == 2, "a repeated text is stored once");
    expect(model.clips().first().text == QStringLiteral("Test eins"), "a repeated text moves to the front");

    board.clearContents();
    board.setString(QStringLiteral("geheim"));
    board.setData(QByteArray(), PasteboardType::concealed);
    model.pollClipboard();
    put(board, QStringLiteral(" \n "));
    model.pollClipboard();
    expect(model.clips().size() == 2, "concealed and blank contents are not recorded");

    model.clipboardHistory().setRecording(false);
    put(board, QStringLiteral("Pausiert"));
    model.pollClipboard();
    model.clipboardHistory().setRecording(true);
    model.pollClipboard();
    expect(model.clips().size() == 2, "a copy made while paused is never recorded");

    for (int n = 0; n < 30; ++n) {
        put(board, QStringLiteral("Item %1").arg(n));
        model.pollClipboard();
    }
    expect(model.clips().size() == 32, "the history limit removes nothing");
    expect(model.clips().first().text == QStringLiteral("Item 29"), "newest first");

    expect(model.clips().size() >= 5, "five clips to copy back");
    const Clip fifth = model.clips().at(4);
    copyBack(model, fifth.text);
    expect(board.string() == fifth.text, "the copied-back text is on the pasteboard");
    expect(model.clips().first().text == QStringLiteral("Item 29"), "an own copy is not recorded again");

    pass(QStringLiteral("PASS: clipboard deduplication/order/no automatic limit/pause; concealed and blank data "
                        "excluded; copy feedback loop prevented"));
}

void testLocalHistoryPersistence(Environment& environment)
{
    const QString folder = Environment::temporaryPath(QStringLiteral("Kestrum-history-"));
    const QString file = folder + QStringLiteral("/clipboard.sqlite");
    QString suiteName;
    auto suite = environment.makeSuite(QStringLiteral("Kestrum.HistoryTests."), &suiteName);
    auto board = environment.uniquePasteboard();
    const Platform platform = environment.platform();
    const auto recordText = [](int n) { return QStringLiteral("Persistiert %1 \u2013 \u00e4 \U0001F4DD").arg(n); };

    auto a = std::make_unique<Model>(platform, suite, false, board, file);
    for (int n = 0; n < 250; ++n) {
        put(*board, recordText(n));
        a->pollClipboard();
    }
    expect(a->historyStorageError().isEmpty(), "history file can be written");
    expect(a->clips().size() == 250, "250 records captured");
    const Clip f = a->clips().first();
    a->productivity().togglePin(f.text);
    a->setDuration(45);
    a->toggleTimer();
    a->addNotice(QStringLiteral("Bleibt"), QStringLiteral("Lokal"));
    a.reset();

    auto b = std::make_unique<Model>(platform, suite, false, board, file);
    expect(b->clips().size() == 250, "250 records after reopening");
    expect(b->clips().first().id == f.id, "the first record keeps its id");
    expect(b->clips().first().date == f.date, "the first record keeps its date");
    expect(b->productivity().pins().contains(f.text), "the pin survives");
    expect(!b->notices().isEmpty() && b->notices().first().title == QStringLiteral("Bleibt"), "the notice survives");
    expect(b->timerRunning(), "the focus timer still runs");
    expect(b->seconds() >= 2691, "the focus timer lost no time");

    copyBack(*b, f.text);
    expect(b->clips().size() == 250, "an own copy adds nothing");
    setHistoryLimit(*b, 20);
    expect(b->clips().size() == 250, "a lower limit deletes nothing");

    b->deleteClip(f);
    auto c = std::make_unique<Model>(platform, suite, false, board, file);
    expect(c->clips().size() == 249, "a deleted record stays deleted");
    expect(!c->productivity().pins().contains(f.text), "a deleted record loses its pin");

    b->clearHistory();
    auto d = std::make_unique<Model>(platform, suite, false, board, file);
    expect(d->clips().isEmpty(), "a cleared history stays empty");
    expect(d->productivity().pins().isEmpty(), "clearing removes the pins");

    const QString roundTrip = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B \u2013 \U0001F4DD");
    expect(roundTrip.toUtf8().size() == 12, "round-trip text is twelve bytes");
    try {
        ClipboardArchive archive(QUrl::fromLocalFile(file));
        archive.save(Clip{QUuid::createUuid(), roundTrip, platform.clock.now()});
        const QList<Clip> loaded = archive.load();
        expect(!loaded.isEmpty() && loaded.first().text == roundTrip, "NUL and non-ASCII text round trip");
        archive.deleteText(roundTrip);
        expect(archive.load().isEmpty(), "the round-trip text can be deleted by its text");
    } catch (const std::exception& e) {
        expect(false, e.what());
    }

    pass(QStringLiteral("PASS: 250 local history records survive model/database reopening with IDs/dates/order; "
                        "pins/events/focus persist; copy/old limits never delete; individual deletion and clearing "
                        "remain deleted; Unicode/NUL roundtrip"));

    b.reset();
    c.reset();
    d.reset();
    board->releaseGlobally();
    environment.removeSuite(suiteName);
    QDir(folder).removeRecursively();
}

} // namespace kestrum::selftest
