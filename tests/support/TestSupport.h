// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <ostream>

// Readable QString output in gtest messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.join(QStringLiteral(", ")).toStdString();
}
inline void PrintTo(const QUrl& u, std::ostream* os)
{
    *os << '<' << u.toString().toStdString() << '>';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << b.toStdString();
}
QT_END_NAMESPACE

namespace kestrum::test {

// Result of running a program to its end.
struct ProcessResult {
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program with arguments and extra environment entries ("KEY=value"), waiting up to
// timeoutMs.
ProcessResult runProgram(
    const QString& program, const QStringList& args, const QStringList& env = {}, int timeoutMs = 30000);

// What a tooltip shows: Qt reads it as rich text when it looks like markup, else as it stands.
QString shownToolTip(const QString& tooltip);

// The kestrum binary under test (from KESTRUM_BINARY).
QString kestrumBinary();

// Where tests leave pictures for people to look at: KESTRUM_E2E_ARTIFACTS, else the build's
// e2e-artifacts folder.
QString artifactsDir();

} // namespace kestrum::test
