// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QString>

#include <memory>

namespace kestrum::selftest {

// Ends the process at once when a check does not hold; nothing more reaches standard output.
void expect(bool condition, const char* what);
void pass(const QString& line);

// Throw-away state of one self-test run: defaults suites in a private temporary folder, simulated
// pasteboards and accessibility, real time. Nothing of the user's defaults or history is touched.
class Environment {
public:
    Environment();
    ~Environment();
    Platform platform();
    // A new suite named prefix + UUID; a suite that cannot be created fails the run.
    std::shared_ptr<Defaults> makeSuite(const QString& prefix, QString* name);
    void removeSuite(const QString& name);
    std::shared_ptr<Pasteboard> uniquePasteboard();
    // A folder name in the temporary directory: prefix + UUID (not created).
    static QString temporaryPath(const QString& prefix);

private:
    struct State;
    std::unique_ptr<State> d;
};

QString newUuidString();

} // namespace kestrum::selftest
