// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecordingStop.h"

#include "platform/linux/X11StayAbove.h"
#include "platform/linux/Xcb.h"
#include "ui/kit/Kit.h"
#include "ui/kit/PushButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QWidget>

namespace kestrum {

namespace {

// A borderless window above the others, like the notch: no frame, no task list entry, and it
// leaves the keyboard with the application in front.
class StopWindow final : public QWidget {
public:
    explicit StopWindow(std::function<void()> stop)
        : QWidget(nullptr,
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                | Qt::NoDropShadowWindowHint)
    {
        setObjectName(QStringLiteral("RecordingStop"));
        setWindowTitle(kStopRecordingTitle);
        setAttribute(Qt::WA_ShowWithoutActivating);
        kit::applyDarkStyle(this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 8);
        m_button = new kit::PushButton(kStopRecordingTitle, 12, this);
        m_button->setAccessibleName(kStopRecordingTitle);
        // Reachable with the keyboard like any control a pointer can use.
        m_button->setFocusPolicy(Qt::StrongFocus);
        connect(m_button, &QAbstractButton::clicked, this, [stop = std::move(stop)] {
            if (stop)
                stop();
        });
        layout->addWidget(m_button);
        if (qtXcbConnection())
            m_stayAbove = new X11StayAbove({}, this);
        place();
        if (QScreen* primary = QGuiApplication::primaryScreen())
            connect(primary, &QScreen::geometryChanged, this, &StopWindow::place);
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
            if (screen)
                connect(screen, &QScreen::geometryChanged, this, &StopWindow::place, Qt::UniqueConnection);
            place();
        });
        show();
        if (m_stayAbove)
            m_stayAbove->guard(std::uint32_t(winId()));
    }

private:
    void place()
    {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary)
            return;
        const QSize size = sizeHint();
        const QRect screen = primary->geometry();
        setGeometry(screen.x() + (screen.width() - size.width()) / 2, screen.y(), size.width(), size.height());
    }

    kit::PushButton* m_button = nullptr;
    X11StayAbove* m_stayAbove = nullptr;
};

class StopButtonItem final : public StatusItem {
public:
    explicit StopButtonItem(std::function<void()> stop)
        : m_window(std::make_unique<StopWindow>(std::move(stop)))
    {
    }
    std::optional<QRectF> windowFrame() const override { return QRectF(m_window->geometry()); }
    QWidget* window() const { return m_window.get(); }

private:
    std::unique_ptr<StopWindow> m_window;
};

} // namespace

std::unique_ptr<StatusItem> makeRecordingStop(
    StatusItems& tray, const std::function<bool()>& trayAvailable, std::function<void()> stop)
{
    if (trayAvailable && trayAvailable())
        return tray.create(QStringLiteral("stop.circle"), kStopRecordingTitle, std::move(stop));
    return std::make_unique<StopButtonItem>(std::move(stop));
}

QWidget* recordingStopWindow(const StatusItem& item)
{
    const auto* own = dynamic_cast<const StopButtonItem*>(&item);
    return own ? own->window() : nullptr;
}

} // namespace kestrum
