// SPDX-License-Identifier: GPL-3.0-or-later
// The key bindings AT-SPI reports for menu items, and the keys the commands list shows for them:
// one key after its modifiers.

#include "FuzzSupport.h"

#include "core/MenuCommands.h"
#include "platform/linux/AtSpiAccessibility.h"

#include <algorithm>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto shortcut = AtSpiAccessibility::parseKeyBinding(fuzz::text(data, size));
    if (!shortcut)
        return 0;
    // One key: a character that is neither blank nor a control, or a name such as "Page_Up".
    const QString& key = shortcut->key;
    const QList<uint> characters = key.toUcs4();
    const bool oneKey = characters.size() == 1
        ? !QChar::isSpace(characters[0]) && QChar::category(characters[0]) != QChar::Other_Control
        : !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
              return c.isLetterOrNumber() || c == QLatin1Char('_');
          });
    if (!oneKey)
        qFatal("a binding read as the key \"%s\"", qPrintable(key));
    const QString label = MenuCommands::keysLabel(key, shortcut->modifiers);
    const QString glyphs = label.chopped(key.toUpper().size());
    QString expected;
    for (const auto& [bit, glyph] : {std::pair{axmod::kControl, u'\u2303'}, std::pair{axmod::kOption, u'\u2325'},
             std::pair{axmod::kShift, u'\u21E7'}})
        if (shortcut->modifiers & bit)
            expected += QChar(glyph);
    if (!(shortcut->modifiers & axmod::kNoCommand))
        expected += QChar(u'\u2318');
    if (!label.endsWith(key.toUpper()) || glyphs != expected)
        qFatal("the binding's keys are shown as \"%s\"", qPrintable(label));
    return 0;
}
