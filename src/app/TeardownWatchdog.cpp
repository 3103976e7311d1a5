// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TeardownWatchdog.h"
#include "app/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace kestrum {

namespace {

constexpr char kArm = 'a';
constexpr char kDone = 'd';

// The next byte of the pipe, or 0 when none came within `timeoutMs` (-1: no limit).
char next(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A closed pipe ends the watch like a finished teardown.
        return n == 1 ? c : kDone;
    }
}

} // namespace

TeardownWatchdog::TeardownWatchdog(std::chrono::milliseconds budget)
    : m_budget(budget)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcApp) << "no quit watchdog:" << ::strerror(errno);
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_thread = std::thread([this] { run(); });
}

TeardownWatchdog::~TeardownWatchdog()
{
    finish();
    for (int& fd : m_pipe)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
}

void TeardownWatchdog::finish()
{
    if (!m_thread.joinable())
        return;
    [[maybe_unused]] auto n = ::write(m_pipe[1], &kDone, 1);
    m_thread.join();
}

void TeardownWatchdog::arm() noexcept
{
    if (m_pipe[1] < 0)
        return;
    const int saved = errno;
    [[maybe_unused]] auto n = ::write(m_pipe[1], &kArm, 1);
    errno = saved;
}

void TeardownWatchdog::run()
{
    if (next(m_pipe[0], -1) != kArm)
        return;
    const auto deadline = std::chrono::steady_clock::now() + m_budget;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        // Further arms are the same quit asked again.
        if (next(m_pipe[0], int(left.count())) == kDone)
            return;
    }
    qCWarning(lcApp).nospace() << "quitting took more than " << m_budget.count()
                               << " ms (a worker is stuck); ending without waiting for it";
    ::_exit(0);
}

} // namespace kestrum
