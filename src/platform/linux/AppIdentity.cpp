// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AppIdentity.h"
#include "platform/linux/PeerFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace kestrum {

namespace {

constexpr qint64 kMaxProcFile = 256 * 1024;
constexpr int kMaxIdentifier = 255;

QByteArray readProcFile(const QString& path)
{
    return peerfile::read(path, kMaxProcFile).value_or(QByteArray());
}

QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

bool isInterpreter(const QString& program)
{
    static const QRegularExpression names(QStringLiteral(
        "^(python|pypy|perl|ruby|node|nodejs|gjs|lua|luajit|tclsh|wish|sh|bash|dash|zsh|ksh|php)[0-9.]*$"));
    return names.match(QFileInfo(program).fileName()).hasMatch();
}

// The script an interpreter's arguments name; empty when it runs none (code on the command line,
// a module, standard input).
QString scriptOf(const QStringList& argv)
{
    // Options of the common interpreters that take the next argument as their value.
    static const QStringList withValue{
        QStringLiteral("-W"), QStringLiteral("-X"), QStringLiteral("-Q"), QStringLiteral("-I"), QStringLiteral("-r")};
    static const QStringList noScript{QStringLiteral("-c"), QStringLiteral("-m"), QStringLiteral("-e"),
        QStringLiteral("-E"), QStringLiteral("--eval"), QStringLiteral("-")};
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& arg = argv[i];
        if (noScript.contains(arg))
            return {};
        if (arg == QLatin1String("--"))
            return argv.value(i + 1);
        if (withValue.contains(arg)) {
            ++i;
            continue;
        }
        if (arg.startsWith(QLatin1Char('-')))
            continue;
        return arg;
    }
    return {};
}

// "app[-<launcher>]-<id>-<random>.scope" or "app[-<launcher>]-<id>[@<random>].service".
QStringList scopeCandidates(const QString& unit)
{
    QString rest;
    if (unit.startsWith(QLatin1String("app-")) && unit.endsWith(QLatin1String(".scope"))) {
        rest = unit.mid(4, unit.size() - 4 - 6);
        const qsizetype dash = rest.lastIndexOf(QLatin1Char('-'));
        if (dash <= 0)
            return {};
        rest.truncate(dash);
    } else if (unit.startsWith(QLatin1String("app-")) && unit.endsWith(QLatin1String(".service"))) {
        rest = unit.mid(4, unit.size() - 4 - 8);
        const qsizetype at = rest.indexOf(QLatin1Char('@'));
        if (at >= 0)
            rest.truncate(at);
    } else {
        return {};
    }
    rest.replace(QLatin1String("\\x2d"), QLatin1String("-"));
    QStringList out{rest};
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash > 0)
        out.append(rest.mid(dash + 1));
    return out;
}

// An id names an entry when it is the entry's id or the last part of a reverse-domain id
// ("KeePassXC" for "org.keepassxc.KeePassXC"), letter case aside.
bool names(const QString& name, const InstalledProgram& app)
{
    if (name.isEmpty())
        return false;
    if (app.id.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = app.id.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(app.id).mid(dot + 1).compare(name, Qt::CaseInsensitive) == 0;
}

bool classNames(const QString& windowClass, const InstalledProgram& app)
{
    return !windowClass.isEmpty()
        && (app.windowClass.isEmpty() ? names(windowClass, app)
                                      : app.windowClass.compare(windowClass, Qt::CaseInsensitive) == 0);
}

// The ids the launcher left behind: the systemd unit it started the process in, the desktop entry
// it named in the environment.
QStringList launchHints(const QString& base)
{
    QStringList out;
    const QList<QByteArray> lines = readProcFile(base + QStringLiteral("/cgroup")).split('\n');
    for (const QByteArray& line : lines) {
        const QString path = QString::fromUtf8(line.mid(line.lastIndexOf(':') + 1));
        const QString unit = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        out += scopeCandidates(unit);
    }
    const QList<QByteArray> environ = readProcFile(base + QStringLiteral("/environ")).split('\0');
    for (const char* key : {"GIO_LAUNCHED_DESKTOP_FILE=", "BAMF_DESKTOP_FILE_HINT="}) {
        for (const QByteArray& entry : environ) {
            if (!entry.startsWith(key))
                continue;
            if (const auto id = DesktopEntry::idOfFile(QString::fromUtf8(entry.mid(qsizetype(qstrlen(key))))))
                out.append(QStringLiteral("env:") + *id);
        }
    }
    return out;
}

} // namespace

InstalledProgram InstalledProgram::of(const QString& id, const DesktopEntry& entry, const QStringList& searchPath)
{
    InstalledProgram app;
    app.id = id;
    app.windowClass = entry.startupWMClass;
    const auto add = [&](const QString& program) {
        const QString found = DesktopEntry::findProgram(program, searchPath);
        if (!found.isEmpty() && !app.programs.contains(resolved(found)))
            app.programs.append(resolved(found));
    };
    if (!entry.tryExec.isEmpty())
        add(entry.tryExec);
    if (const auto commands = entry.commands({}); commands && !commands->isEmpty()) {
        QStringList argv = commands->constFirst();
        // "env VAR=value program …"
        if (!argv.isEmpty() && QFileInfo(argv.constFirst()).fileName() == QLatin1String("env")) {
            argv.removeFirst();
            while (!argv.isEmpty() && (argv.constFirst().contains(QLatin1Char('=')) || argv.constFirst().startsWith(QLatin1Char('-'))))
                argv.removeFirst();
        }
        if (!argv.isEmpty()) {
            if (isInterpreter(argv.constFirst())) {
                const QString script = scriptOf(argv);
                if (!script.isEmpty())
                    add(script);
            } else {
                add(argv.constFirst());
            }
        }
    }
    return app;
}

namespace appidentity {

bool isDesktopId(const QString& id)
{
    if (id.isEmpty() || id.size() > kMaxIdentifier || id.startsWith(QLatin1Char('.')) || id.startsWith(QLatin1Char('-'))
        || id.contains(QLatin1String("..")))
        return false;
    for (const QChar c : id) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!ok)
            return false;
    }
    return true;
}

QString programOf(qint64 pid, const QString& procRoot)
{
    const QString base = procRoot + QLatin1Char('/') + QString::number(pid);
    const QString exe = peerfile::linkTarget(base + QStringLiteral("/exe"));
    QStringList argv;
    for (const QByteArray& arg : readProcFile(base + QStringLiteral("/cmdline")).split('\0'))
        argv.append(QString::fromLocal8Bit(arg));
    while (!argv.isEmpty() && argv.constLast().isEmpty())
        argv.removeLast();
    const QString running = !exe.isEmpty() ? exe : argv.value(0);
    if (running.isEmpty())
        return {};
    if (!isInterpreter(running))
        return resolved(running);
    QString script = scriptOf(argv);
    if (script.isEmpty())
        return {};
    if (QFileInfo(script).isRelative()) {
        const QString cwd = peerfile::linkTarget(base + QStringLiteral("/cwd"));
        if (cwd.isEmpty())
            return {};
        script = cwd + QLatin1Char('/') + script;
    }
    return resolved(script);
}

std::optional<QString> resolve(qint64 pid, const QString& procRoot, const QList<InstalledProgram>& installed,
    const QString& itemId, const QStringList& windowClasses)
{
    const QString base = procRoot + QLatin1Char('/') + QString::number(pid);
    // A Flatpak sandbox names its application.
    const QList<QByteArray> info = readProcFile(base + QStringLiteral("/root/.flatpak-info")).split('\n');
    bool application = false;
    for (const QByteArray& raw : info) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            application = line == "[Application]";
        else if (application && line.startsWith("name=")) {
            const QString id = QString::fromUtf8(line.mid(5));
            if (isDesktopId(id))
                return id;
        }
    }

    const QStringList hints = launchHints(base);
    const auto hinted = [&hints](const InstalledProgram& app) {
        return hints.contains(app.id) || hints.contains(QStringLiteral("env:") + app.id);
    };
    const auto named = [&](const InstalledProgram& app) {
        for (const QString& windowClass : windowClasses)
            if (classNames(windowClass, app))
                return true;
        return names(itemId, app);
    };

    // The entry whose program the process runs.
    const QString program = programOf(pid, procRoot);
    if (!program.isEmpty()) {
        QList<const InstalledProgram*> candidates;
        for (const InstalledProgram& app : installed)
            if (app.programs.contains(program) && isDesktopId(app.id))
                candidates.append(&app);
        std::sort(candidates.begin(), candidates.end(),
            [](const InstalledProgram* a, const InstalledProgram* b) { return a->id < b->id; });
        for (const auto& prefer : {std::function<bool(const InstalledProgram&)>(named), std::function(hinted)})
            for (const InstalledProgram* app : candidates)
                if (prefer(*app))
                    return app->id;
        if (!candidates.isEmpty())
            return candidates.constFirst()->id;
    }
    // The entry its windows or its tray item name.
    for (const QString& windowClass : windowClasses)
        for (const InstalledProgram& app : installed)
            if (classNames(windowClass, app) && isDesktopId(app.id))
                return app.id;
    for (const InstalledProgram& app : installed)
        if (names(itemId, app) && isDesktopId(app.id))
            return app.id;
    // What the launcher said: an installed unit's entry, or the entry it named.
    for (const QString& hint : hints) {
        if (hint.startsWith(QLatin1String("env:"))) {
            const QString id = hint.mid(4);
            if (isDesktopId(id))
                return id;
            continue;
        }
        for (const InstalledProgram& app : installed)
            if (app.id == hint && isDesktopId(hint))
                return hint;
    }
    // The program's own name.
    const QString name = QFileInfo(program).fileName();
    if (isDesktopId(name))
        return name;
    return std::nullopt;
}

} // namespace appidentity

} // namespace kestrum
