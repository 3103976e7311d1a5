// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/ClampedText.h"
#include "ui/kit/TextButton.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kestrum {

class CameraMirror;
class Model;
class MirrorPreview;
namespace kit {
class ClampedText;
class TextButton;
} // namespace kit

// The camera mirror half of the capture page: the mirrored preview or its placeholder, the status
// with a start and stop button, the way to the camera settings after a refusal and a note. The
// camera goes off whenever the pane is hidden, the machine goes to sleep or the session gives way.
class CameraMirrorPane : public QWidget {
    Q_OBJECT

public:
    explicit CameraMirrorPane(Model& model, QWidget* parent = nullptr);
    ~CameraMirrorPane() override;

    CameraMirror& camera() const { return *m_camera; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    Model& m_model;
    CameraMirror* m_camera;
    MirrorPreview* m_preview;
    QWidget* m_placeholder;
    QProgressBar* m_progress;
    QLabel* m_symbol;
    QLabel* m_caption;
    kit::ClampedText* m_status;
    kit::TextButton* m_toggle;
    kit::TextButton* m_privacy;
};

} // namespace kestrum
