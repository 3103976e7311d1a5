// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;
class QSocketNotifier;

namespace kestrum {

// Keeps one override-redirect top-level window above the managed windows that overlap it. A
// window manager restacks only the windows it manages, and raising one of them (a click into it,
// maximising, fullscreen) puts it above everything, override-redirect windows included; nothing
// tells the covered window. This watches the stacking of the root's children on a connection of
// its own and raises the window again whenever a viewable managed window overlaps it from above.
// Other override-redirect windows (menus, tooltips of other programs) and this program's own
// windows (its file dialogs, also inside a window manager's frame) are left above it; raising
// takes no focus.
class X11StayAbove final : public QObject {
    Q_OBJECT

public:
    // displayName empty: $DISPLAY.
    explicit X11StayAbove(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11StayAbove() override;

    // The window to keep above; 0 stops guarding.
    void guard(std::uint32_t window);
    bool connected() const { return m_connection != nullptr; }
    // How often the window was raised again.
    quint64 raises() const { return m_raises; }
    // Checks the stacking now and raises when covered. Whether it raised.
    bool check();

private:
    void readEvents();
    // Whether the window or one of its descendants down to `depth` levels (a frame holds the
    // client) was made by this program, on Qt's connection.
    bool ours(std::uint32_t window, int depth);

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_window = 0;
    // The ids Qt's connection hands out: (id & mask) == base.
    std::uint32_t m_ownBase = 0;
    std::uint32_t m_ownMask = 0;
    quint64 m_raises = 0;
};

} // namespace kestrum
