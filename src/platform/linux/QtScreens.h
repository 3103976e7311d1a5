// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Screens.h"

class QScreen;

namespace kestrum {

// The screens Qt knows, converted to the y-up space. X11 has neither a safe-area inset nor the
// menu-bar strips beside a notch, so every screen reports inset 0 and no auxiliary areas; the
// primary screen is also the main one. Needs the Qt GUI application.
class QtScreens final : public Screens {
    Q_OBJECT

public:
    explicit QtScreens(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override;
    std::optional<qsizetype> mainScreen() const override;

private:
    void watch(QScreen* screen);
};

} // namespace kestrum
