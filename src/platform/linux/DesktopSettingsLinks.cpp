// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopSettingsLinks.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace kestrum {
namespace {

struct Panels {
    QString gnome;
    QString kde;
};

// Screen capture and automation have no gate on this system, so nothing to show for them.
const QHash<QString, Panels>& panels()
{
    static const QHash<QString, Panels> table = {
        {QStringLiteral("Privacy_Accessibility"), {QStringLiteral("universal-access"), QStringLiteral("kcm_access")}},
        {QStringLiteral("Privacy_Camera"), {QStringLiteral("camera"), {}}},
        {QStringLiteral("Privacy_LocationServices"), {QStringLiteral("location"), {}}},
    };
    return table;
}

} // namespace

QStringList DesktopSettingsLinks::commandFor(const QString& anchor, const QString& currentDesktop)
{
    const auto found = panels().constFind(anchor);
    if (found == panels().constEnd())
        return {};
    for (const QString& desktop : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = desktop.trimmed().toUpper();
        if (name == QLatin1String("GNOME") && !found->gnome.isEmpty())
            return {QStringLiteral("gnome-control-center"), found->gnome};
        if (name == QLatin1String("KDE") && !found->kde.isEmpty())
            return {QStringLiteral("kcmshell5"), found->kde};
    }
    return {};
}

bool DesktopSettingsLinks::hasPane(const QString& anchor) const
{
    const QStringList command = commandFor(anchor, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    return !command.isEmpty() && !QStandardPaths::findExecutable(command.constFirst()).isEmpty();
}

bool DesktopSettingsLinks::open(const QUrl& link)
{
    const QString text = link.toString();
    if (!text.startsWith(kSettingsLinkPrefix))
        return false;
    const QStringList command
        = commandFor(text.mid(kSettingsLinkPrefix.size()), qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (command.isEmpty())
        return false;
    const QString program = QStandardPaths::findExecutable(command.constFirst());
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(command.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace kestrum
