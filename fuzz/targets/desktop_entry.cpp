// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop entries and their Exec lines; and what the autostart writer makes of a program path,
// which the desktop-entry reader must give back unchanged.

#include "FuzzSupport.h"

#include "platform/DesktopEntry.h"
#include "platform/linux/XdgAutostartLoginItems.h"

#include <QUrl>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto entry = DesktopEntry::parse(input, QStringLiteral("/tmp/fuzz.desktop"), QStringLiteral("de_DE.UTF-8")))
        entry->commands({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl(QStringLiteral("https://example.org/x"))});

    // The writer refuses control characters; any other absolute path must come back.
    QString program = QStringLiteral("/") + fuzz::text(data, size);
    for (const QChar c : std::as_const(program))
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return 0;
    const QString value = XdgAutostartLoginItems::execValue(program);
    const auto written = DesktopEntry::parse(
        "[Desktop Entry]\nType=Application\nName=Kestrum\nExec=" + value.toUtf8() + "\n", QString(), QString());
    if (!written || written->commands({}) != QList<QStringList>{QStringList{program}})
        qFatal("the desktop-entry reader does not launch the program the autostart writer wrote");
    return 0;
}
