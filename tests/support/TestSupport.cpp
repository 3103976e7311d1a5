// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTextDocument>

namespace kestrum::test {

QString shownToolTip(const QString& tooltip)
{
    if (!Qt::mightBeRichText(tooltip))
        return tooltip;
    QTextDocument doc;
    doc.setHtml(tooltip);
    return doc.toPlainText();
}

ProcessResult runProgram(const QString& program, const QStringList& args, const QStringList& env, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& entry : env) {
        const auto eq = entry.indexOf(QLatin1Char('='));
        e.insert(entry.left(eq), entry.mid(eq + 1));
    }
    p.setProcessEnvironment(e);
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(timeoutMs))
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.crashed = true;
    }
    r.exitCode = p.exitCode();
    r.crashed = r.crashed || p.exitStatus() == QProcess::CrashExit;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString kestrumBinary()
{
    return qEnvironmentVariable("KESTRUM_BINARY");
}

QString artifactsDir()
{
    const QString fromEnv = qEnvironmentVariable("KESTRUM_E2E_ARTIFACTS");
    return fromEnv.isEmpty() ? QStringLiteral(KESTRUM_BUILD_DIR "/e2e-artifacts") : fromEnv;
}

} // namespace kestrum::test
