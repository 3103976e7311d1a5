// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>

namespace kestrum::fuzz {

namespace {

bool gui = false;

void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

bool useGui()
{
    gui = true;
    return true;
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qInstallMessageHandler(quiet);
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "kestrum-fuzz";
        static char* argv[] = {name, nullptr};
        if (gui) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            new QGuiApplication(argc, argv);
        } else {
            new QCoreApplication(argc, argv);
        }
    }
}

} // namespace kestrum::fuzz

// libFuzzer calls this once before the first input; the replay program does too.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kestrum::fuzz::setUp();
    return 0;
}
