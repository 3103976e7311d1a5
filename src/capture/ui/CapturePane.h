// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/SegmentedControl.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace kestrum {

class CameraMirrorPane;
class Model;
enum class CaptureKind;
namespace kit {
class SegmentedControl;
class TextButton;
} // namespace kit

// One large capture button: the symbol, the kind's name and a detail line on a rounded ground.
class CaptureButton : public QAbstractButton {
    Q_OBJECT

public:
    CaptureButton(const QString& symbol, const QString& name, const QString& detail, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The page "Aufnahme": screenshots and recordings on one half, the camera mirror on the other.
// Built anew each time the page is shown, so it always starts on the screen half.
class CapturePane : public QWidget {
    Q_OBJECT

public:
    explicit CapturePane(Model& model, QWidget* parent = nullptr);

    bool showMirror() const { return m_mirror != nullptr; }
    void setShowMirror(bool show);
    kit::SegmentedControl* picker() const { return m_picker; }
    QWidget* captureRow() const { return m_row; }
    CaptureButton* button(CaptureKind kind) const;
    QLabel* statusLabel() const { return m_status; }
    // Null where this desktop has no screen capture pane.
    kit::TextButton* permissionButton() const { return m_permission; }
    CameraMirrorPane* mirrorPane() const { return m_mirror; }

private:
    QWidget* screenCapture();
    CaptureButton* captureButton(CaptureKind kind, const QString& icon, const QString& detail);
    void refresh();

    Model& m_model;
    kit::SegmentedControl* m_picker;
    QScrollArea* m_screen = nullptr;
    CameraMirrorPane* m_mirror = nullptr;
    QWidget* m_row = nullptr;
    CaptureButton* m_screenshot = nullptr;
    CaptureButton* m_video = nullptr;
    QLabel* m_status = nullptr;
    kit::TextButton* m_permission = nullptr;
};

} // namespace kestrum
