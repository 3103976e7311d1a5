// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace kestrum::bench {

// The application object the shared main makes before the runs.
enum class App {
    none, // plain code: no event loop
    core, // a QCoreApplication, for D-Bus answers and queued results
    widgets, // a QApplication on the display the environment names
    offscreen, // a QApplication on the offscreen platform unless QT_QPA_PLATFORM names another,
               // without that platform's notes on size hints, window masks and stacking
};

// What a benchmark program adds to the shared main. A step that returns non-zero ends the
// program with that status.
struct Program {
    App app = App::none;
    // Before the application object exists: a private session bus for Qt to connect to.
    std::function<int()> beforeApp;
    // Once it exists: peers that need its event loop.
    std::function<int()> afterApp;
    // After the runs: a goal to check, a summary to print.
    std::function<int()> afterRuns;
    // Last, while the application object still exists; on every way out once it was made.
    std::function<void()> cleanUp;
};

// Hands the program's steps to the shared main; one static object per benchmark program.
class Register {
public:
    explicit Register(const std::function<void(Program&)>& fill);
};

} // namespace kestrum::bench
