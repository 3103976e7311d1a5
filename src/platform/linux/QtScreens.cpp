// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtScreens.h"

#include "platform/linux/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

namespace kestrum {

QtScreens::QtScreens(QObject* parent)
    : Screens(parent)
{
    auto* app = qGuiApp;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        Q_EMIT changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &Screens::changed);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &Screens::changed);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void QtScreens::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &Screens::changed);
}

QList<ScreenInfo> QtScreens::screens() const
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    const ScreenSpace space(primary->geometry());
    auto info = [&space](const QScreen* screen) {
        ScreenInfo s;
        s.name = screen->name();
        s.frame = space.toYUp(QRectF(screen->geometry()));
        s.scale = screen->devicePixelRatio();
        return s;
    };
    QList<ScreenInfo> out{info(primary)};
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            out.append(info(screen));
    }
    return out;
}

std::optional<qsizetype> QtScreens::mainScreen() const
{
    // X11 has no notion of a key screen; the primary one is stable and carries the panels.
    if (!QGuiApplication::primaryScreen())
        return std::nullopt;
    return 0;
}

} // namespace kestrum
