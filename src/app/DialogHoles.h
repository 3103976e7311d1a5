// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRegion>
#include <QTimer>

namespace kestrum {

// Where this program's dialogs (its open and save panels) lie over the notch panel. The panel is
// an override-redirect window, and no stacking puts such a window under a managed dialog
// everywhere: compositing managers draw it above every managed window (KWin), or move it back
// over the dialog's frame (Mutter). So the panel leaves a hole where a dialog is, which shows the
// dialog whole and lets the pointer reach it, and closes the hole when the dialog goes.
class DialogHoles final : public QObject {
    Q_OBJECT

public:
    explicit DialogHoles(QObject* parent = nullptr);
    ~DialogHoles() override;

    // The frames of the dialogs that are up, within `geometry` (global, device-independent
    // pixels), in that rectangle's own coordinates.
    QRegion within(const QRect& geometry) const;

Q_SIGNALS:
    // A dialog showed, went, moved or changed its size.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer m_coalesce;
};

} // namespace kestrum
