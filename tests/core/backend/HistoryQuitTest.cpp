// SPDX-License-Identifier: GPL-3.0-or-later
// The last try at quit waits a moment of real time for a lock.
#include "support/ClipboardCaptureFixture.h"
#include "support/HeldFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// At quit the copies still waiting get a last try. One that still finds the file held after a
// moment is lost, and does not hold up the quit.
TEST_F(ClipboardCaptureTest, AtQuitWaitingCopiesGetALastTryThatWaitsOutAMomentAtMost)
{
    struct Case {
        const char* name;
        bool heldAtStart;
        bool freeAtQuit;
        QStringList stored;
    };
    const Case cases[] = {
        {"free again at quit", false, true, {QStringLiteral("neu"), QStringLiteral("alt")}},
        {"held at start, free at quit", true, true, {QStringLiteral("neu"), QStringLiteral("alt")}},
        {"still held at quit", false, false, {QStringLiteral("alt")}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = freshFile(++run);
        storeOld(file, QStringLiteral("alt"));
        std::optional<HeldFile> holder;
        if (c.heldAtStart)
            holder.emplace(file, Hold::exclusive);
        auto model = make(file);
        if (!c.heldAtStart)
            holder.emplace(file, Hold::exclusive);
        ASSERT_TRUE(holder->holding());
        copy(*model, QStringLiteral("neu"));
        if (c.freeAtQuit)
            holder->release();

        model->flushHistory();
        holder->release();
        // Nothing is tried after the last try.
        sim.scheduler.advance(5.0);
        QStringList inFile;
        for (const Clip& clip : stored(file))
            inFile.append(clip.text);
        EXPECT_EQ(inFile, c.stored);
    }
}

} // namespace
