// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

struct xcb_connection_t;

namespace kestrum {

// A first connection to the X display, to tell in one line why it cannot be used (Qt would abort
// with several lines of its own). It stays open until Qt has connected: an X server resets when
// its last client leaves, and a connection made during the reset can fail.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Why the display cannot be used; empty when it can.
    const QByteArray& problem() const { return m_problem; }

private:
    xcb_connection_t* m_connection = nullptr;
    QByteArray m_problem;
};

} // namespace kestrum
