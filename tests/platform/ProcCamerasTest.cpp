// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ProcCameras.h"
#include "support/HardwarePrint.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace kestrum;

namespace {

// A /dev-like folder with video nodes and a /proc-like folder whose processes hold file
// descriptors (symbolic links to what they opened).
class ProcCamerasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("dev"));
        QDir(root.path()).mkpath(QStringLiteral("proc"));
        touch(QStringLiteral("null"));
    }

    QString dev() const { return root.path() + QStringLiteral("/dev"); }
    QString proc() const { return root.path() + QStringLiteral("/proc"); }
    QString node(const QString& name) const { return dev() + QLatin1Char('/') + name; }

    void touch(const QString& name)
    {
        QFile file(node(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Process pid holds target as descriptor fd.
    void hold(int pid, int fd, const QString& target)
    {
        const QString folder = proc() + QStringLiteral("/%1/fd").arg(pid);
        QDir().mkpath(folder);
        ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/%1").arg(fd)));
    }
    void release(int pid, int fd) { QFile::remove(proc() + QStringLiteral("/%1/fd/%2").arg(pid).arg(fd)); }
    // What the kernel reports when a process opens and closes a node.
    void openAndClose(const QString& name)
    {
        QFile file(node(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    }

    QList<VideoDevice> expect(std::initializer_list<std::pair<QString, bool>> nodes) const
    {
        QList<VideoDevice> out;
        for (const auto& [name, inUse] : nodes)
            out.append(VideoDevice{node(name), inUse});
        return out;
    }

    std::unique_ptr<ProcCameras> make(std::chrono::milliseconds interval = std::chrono::milliseconds(0))
    {
        return std::make_unique<ProcCameras>(proc(), dev(), ownPid, interval);
    }

    QTemporaryDir root;
    const pid_t ownPid = 4242;
};

TEST_F(ProcCamerasTest, NodesHeldByOtherProcesses)
{
    touch(QStringLiteral("video0"));
    touch(QStringLiteral("video1"));
    touch(QStringLiteral("video10"));
    touch(QStringLiteral("video"));
    touch(QStringLiteral("videox1"));
    hold(100, 0, QStringLiteral("pipe:[12345]"));
    hold(100, 1, node(QStringLiteral("null")));
    hold(100, 7, node(QStringLiteral("video10")));
    // This process's own use does not count, nor a stale name that only looks alike.
    hold(ownPid, 5, node(QStringLiteral("video0")));
    hold(200, 3, node(QStringLiteral("video1")) + QStringLiteral(" (deleted)"));
    hold(201, 3, node(QStringLiteral("video1x")));
    QDir(proc()).mkpath(QStringLiteral("sys/fd"));
    ASSERT_TRUE(QFile::link(node(QStringLiteral("video1")), proc() + QStringLiteral("/sys/fd/1")));

    auto cameras = make();
    EXPECT_EQ(cameras->videoDevices(),
        expect(
            {{QStringLiteral("video0"), false}, {QStringLiteral("video1"), false}, {QStringLiteral("video10"), true}}));
}

TEST_F(ProcCamerasTest, ScansAgainOnlyWhenANodeIsOpenedOrClosed)
{
    touch(QStringLiteral("video0"));
    touch(QStringLiteral("video1"));
    auto cameras = make();
    const auto idle = expect({{QStringLiteral("video0"), false}, {QStringLiteral("video1"), false}});
    EXPECT_EQ(cameras->videoDevices(), idle);
    EXPECT_EQ(cameras->scans(), 1);
    EXPECT_EQ(cameras->videoDevices(), idle);
    EXPECT_EQ(cameras->scans(), 1) << "nothing was opened";

    // A process opens video1: the kernel reports the open, the next reading finds the holder.
    hold(300, 4, node(QStringLiteral("video1")));
    openAndClose(QStringLiteral("video1"));
    EXPECT_EQ(cameras->videoDevices(), expect({{QStringLiteral("video0"), false}, {QStringLiteral("video1"), true}}));
    EXPECT_EQ(cameras->scans(), 2);
    EXPECT_EQ(cameras->videoDevices(), expect({{QStringLiteral("video0"), false}, {QStringLiteral("video1"), true}}));
    EXPECT_EQ(cameras->scans(), 2);

    // It closes the node again (or ends).
    release(300, 4);
    openAndClose(QStringLiteral("video1"));
    EXPECT_EQ(cameras->videoDevices(), idle);
    EXPECT_EQ(cameras->scans(), 3);
}

TEST_F(ProcCamerasTest, NodesComeAndGo)
{
    auto cameras = make();
    EXPECT_TRUE(cameras->videoDevices().isEmpty());
    EXPECT_EQ(cameras->scans(), 0) << "nothing to look for";

    hold(100, 3, node(QStringLiteral("video2")));
    touch(QStringLiteral("video2"));
    EXPECT_EQ(cameras->videoDevices(), expect({{QStringLiteral("video2"), true}}));

    // Unplugged and plugged in again under the same name: the new node is watched too.
    release(100, 3);
    ASSERT_TRUE(QFile::remove(node(QStringLiteral("video2"))));
    EXPECT_TRUE(cameras->videoDevices().isEmpty());
    touch(QStringLiteral("video2"));
    EXPECT_EQ(cameras->videoDevices(), expect({{QStringLiteral("video2"), false}}));
    const int scans = cameras->scans();
    hold(101, 9, node(QStringLiteral("video2")));
    openAndClose(QStringLiteral("video2"));
    EXPECT_EQ(cameras->videoDevices(), expect({{QStringLiteral("video2"), true}}));
    EXPECT_EQ(cameras->scans(), scans + 1);
}

TEST_F(ProcCamerasTest, AtMostOneScanPerInterval)
{
    touch(QStringLiteral("video0"));
    auto cameras = make(std::chrono::hours(1));
    EXPECT_EQ(cameras->videoDevices(), expect({{QStringLiteral("video0"), false}}));
    hold(100, 3, node(QStringLiteral("video0")));
    openAndClose(QStringLiteral("video0"));
    EXPECT_EQ(cameras->videoDevices(), expect({{QStringLiteral("video0"), false}}));
    EXPECT_EQ(cameras->scans(), 1) << "the next scan waits for the interval";
}

TEST_F(ProcCamerasTest, MissingFoldersGiveNoCameras)
{
    ProcCameras cameras(root.path() + QStringLiteral("/noproc"), root.path() + QStringLiteral("/nodev"), ownPid,
        std::chrono::milliseconds(0));
    EXPECT_TRUE(cameras.videoDevices().isEmpty());
    EXPECT_TRUE(cameras.videoDevices().isEmpty());
}

TEST(ProcCamerasRealTest, ThisProcessIsNeverAnotherApplication)
{
    // On the real /proc: whatever this machine has, the own descriptors are left out, so a
    // node this test opens is not reported as in use by another application.
    QTemporaryDir dev;
    {
        QFile node(dev.path() + QStringLiteral("/video0"));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }
    QFile held(dev.path() + QStringLiteral("/video0"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ProcCameras own(QStringLiteral("/proc"), dev.path(), -1, std::chrono::milliseconds(0));
    EXPECT_EQ(own.videoDevices(), (QList<VideoDevice>{{dev.path() + QStringLiteral("/video0"), false}}));
    // The same node seen as if from another process.
    ProcCameras other(QStringLiteral("/proc"), dev.path(), 1, std::chrono::milliseconds(0));
    EXPECT_EQ(other.videoDevices(), (QList<VideoDevice>{{dev.path() + QStringLiteral("/video0"), true}}));
}

} // namespace
