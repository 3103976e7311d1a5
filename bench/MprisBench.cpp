// SPDX-License-Identifier: GPL-3.0-or-later
// One poll of a running player over a real bus: the GetAll call to a stand-in MPRIS player and
// the parse of its answer into a reading. Goal: a median of at most 5 ms.
#include "main/BenchMain.h"
#include "media/MediaPoll.h"
#include "platform/linux/MprisPlayers.h"
#include "platform/linux/SystemClock.h"

#include <benchmark/benchmark.h>

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <memory>

using namespace kestrum;

namespace {

// A session bus of this program's own, with one stand-in player on it.
class BusWithPlayer {
public:
    BusWithPlayer()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000)) {
            problem = QStringLiteral("no dbus-daemon");
            return;
        }
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        m_player.setProcessEnvironment(env);
        m_player.setProcessChannelMode(QProcess::ForwardedChannels);
        m_player.start(QStringLiteral(KESTRUM_FAKE_MPRIS),
            {QStringLiteral("--name"), QStringLiteral("spotify"), QStringLiteral("--title"), QStringLiteral("Bench"),
                QStringLiteral("--artist"), QStringLiteral("Eins,Zwei"), QStringLiteral("--art"),
                QStringLiteral("https://covers.test/a.jpg")});
        players = std::make_unique<MprisPlayers>(QDBusConnection::connectToBus(address, QStringLiteral("bench")), address);
        if (!QTest::qWaitFor([this] { return players->running().contains(kSpotifyId); }, 10000))
            problem = QStringLiteral("the stand-in player did not come up");
    }
    ~BusWithPlayer()
    {
        players.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
        m_player.kill();
        m_player.waitForFinished();
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QString problem;
    std::unique_ptr<MprisPlayers> players;

private:
    QProcess m_daemon;
    QProcess m_player;
};

void BM_PollRunningPlayer(benchmark::State& state)
{
    BusWithPlayer bus;
    if (!bus.problem.isEmpty()) {
        state.SkipWithError(bus.problem.toUtf8().constData());
        return;
    }
    SystemClock clock;
    const QList<PlayerEntry> kept = MediaPoll::kept(bus.players->running());
    PollOutcome outcome;
    for (auto _ : state) {
        outcome = MediaPoll::run(*bus.players, kept, clock);
        benchmark::DoNotOptimize(outcome);
    }
    if (!outcome.choice || outcome.choice->title != QStringLiteral("Bench"))
        state.SkipWithError("the poll found no reading");
}
BENCHMARK(BM_PollRunningPlayer)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

// The bus's name changes arrive through an event loop.
const kestrum::bench::Register program([](kestrum::bench::Program& p) { p.app = kestrum::bench::App::core; });
