// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinuxWindowing.h"

#include "app/NotchPanel.h"
#include "app/TrackToastPanel.h"

namespace kestrum {

LinuxWindowing::LinuxWindowing(const Clock& clock, const AtSpiFrontmost& frontmost)
    : pointer(clock)
    , workspace(&frontmost)
{
}

LinuxWindowing::~LinuxWindowing() = default;

Windowing LinuxWindowing::windowing()
{
    return Windowing{screens, pointer, workspace, hotKeys, keyMonitor, statusItems};
}

PanelWindows LinuxWindowing::windows()
{
    return PanelWindows{
        [this](Model& model) {
            auto panel = std::make_unique<NotchPanel>(model, &workspace);
            // A warp onto the notch sends no raw motion; the crossing tells the pointer.
            QObject::connect(panel.get(), &NotchPanel::pointerCrossed, &pointer, [this] { pointer.invalidate(); });
            pointer.watchCrossings(std::uint32_t(panel->winId()));
            notch = panel.get();
            return panel;
        },
        [this] {
            auto wing = std::make_unique<TrackToastPanel>();
            if (notch)
                wing->standBeside(notch->rootView());
            return wing;
        }};
}

} // namespace kestrum
