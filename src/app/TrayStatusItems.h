// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StatusItems.h"

namespace kestrum {

// Status items as tray icons (StatusNotifierItem where a watcher runs, XEmbed otherwise). A tray
// icon cannot be lengthened, so no group of other icons can be pushed out of sight with it.
class TrayStatusItems final : public StatusItems {
public:
    std::unique_ptr<StatusItem> create(
        const QString& symbol, const QString& description, std::function<void()> onClick) override;
    std::unique_ptr<StatusItem> createItem(const StatusItemSpec& spec) override;
    bool supportsGroupHiding() const override { return false; }
    QList<QRectF> screenFrames() const override;
};

} // namespace kestrum
