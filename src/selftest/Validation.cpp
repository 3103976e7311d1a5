#include "selftest/Validation.h"

#include "core/ClipboardArchive.h"
#include "core/Model.h"
#include "core/Preferences.h"
#include "productivity/Productivity.h"
#include "selftest/SelfTestSupport.h"

#include <QDir>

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

// What the history page does when the user picks an entry.
void copyBack(Model& model, const QString& text)
{
    put(*model.clipboard(), text);
    model.pasteCount = model.clipboard()->changeCount();
    if (model.close)
        model.close();
    model.pollClipboard();
}

} // namespace

void testClipboard(Model& model)
{
    Pasteboard& board = *model.clipboard();
    model.setRecording(true);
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

    model.setRecording(false);
    put(board, QStringLiteral("Pausiert"));
    model.pollClipboard();
    model.setRecording(true);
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
