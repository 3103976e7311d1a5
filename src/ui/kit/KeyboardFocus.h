// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace kestrum::kit {

// The keyboard inside a view tree: Tab and Shift+Tab go through its controls in reading order
// (top to bottom, left to right, a container's controls together), the control that has the
// keyboard shows a ring in the accent colour, and Return presses the button that has it, as
// Space already does.
class KeyboardFocus : public QObject {
    Q_OBJECT

public:
    // The room a control keeps around what it shows, so the ring goes round its text or symbol
    // instead of over it.
    static constexpr int kRingRoomX = 4;
    static constexpr int kRingRoomY = 2;

    // Takes charge of the keyboard in the tree under `root` for as long as it lives.
    static void install(QWidget* root);

    // The controls under `root` that Tab reaches, in reading order.
    static QList<QWidget*> readingOrder(QWidget* root);
    // Gives the keyboard to the next (or previous) control after the focused one, going round at
    // the ends; brings it into view inside scroll areas. False when `root` has no control.
    static bool moveFocus(QWidget* root, bool next);
    // Focuses a control from the keyboard and scrolls it into view.
    static void focusControl(QWidget* control, Qt::FocusReason reason);
    // Gives the keyboard to the first control under `root` in reading order, once pending layouts
    // have placed a tree built just now. False when `root` has no control.
    static bool focusFirst(QWidget* root, Qt::FocusReason reason);
    // Whether Tab stops at the widget: it takes the keyboard, is shown and enabled, and is not a
    // bare scroll area (its content is what takes the keyboard).
    static bool reachable(const QWidget* widget);
    // Whether the widget shows the kit's ring while focused (text fields draw their own).
    static bool drawsRing(const QWidget* widget);
    static void paintRing(QPainter& painter, const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardFocus();
    static KeyboardFocus& instance();
    void focusChanged(QWidget* old, QWidget* now);
    bool inRoots(const QWidget* widget) const;

    QList<QPointer<QWidget>> m_roots;
    QPointer<QWidget> m_current;
};

} // namespace kestrum::kit
