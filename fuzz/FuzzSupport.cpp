// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <QCoreApplication>

#include <cstdlib>

namespace kestrum::fuzz {

namespace {

void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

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
        new QCoreApplication(argc, argv);
    }
}

} // namespace kestrum::fuzz

// libFuzzer calls this once before the first input; the replay program does too.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kestrum::fuzz::setUp();
    return 0;
}
