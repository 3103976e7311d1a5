// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SelfTestSupport.h"

#include "platform/Uuid.h"
#include "platform/linux/LinuxDefaults.h"
#include "platform/linux/SystemClock.h"
#include "platform/sim/SimPlatform.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace kestrum::selftest {

void expect(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "self-test failed: %s\n", what);
    std::fflush(stdout);
    std::_Exit(1);
}

void pass(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString newUuidString()
{
    return uuidString(QUuid::createUuid());
}

struct Environment::State {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/Kestrum-selftest-XXXXXX")};
    // Real storage and time; everything else simulated. Work queued for later never runs before
    // the process ends, so nothing waits for it.
    JsonFileDefaultsStore defaults{folder.path() + QStringLiteral("/defaults")};
    SystemClock clock;
    SimPlatform sim;
};

Environment::Environment()
{
    // An unusable TMPDIR makes the temporary path empty; the folders would then land in "/".
    expect(!QDir::tempPath().isEmpty(), "temporary directory exists");
    d = std::make_unique<State>();
    expect(d->folder.isValid(), "temporary folder");
}

Environment::~Environment() = default;

Platform Environment::platform()
{
    return d->sim.platform().with<DefaultsStore>(d->defaults).with<Clock>(d->clock);
}

std::shared_ptr<Defaults> Environment::makeSuite(const QString& prefix, QString* name)
{
    *name = prefix + newUuidString();
    auto suite = d->defaults.suite(*name);
    expect(suite != nullptr, "defaults suite can be created");
    return suite;
}

void Environment::removeSuite(const QString& name)
{
    d->defaults.removePersistentDomain(name);
}

std::shared_ptr<Pasteboard> Environment::uniquePasteboard()
{
    return d->sim.pasteboards.withUniqueName();
}

QString Environment::temporaryPath(const QString& prefix)
{
    return QDir::tempPath() + QLatin1Char('/') + prefix + newUuidString();
}

} // namespace kestrum::selftest
