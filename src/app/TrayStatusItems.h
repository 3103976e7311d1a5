#pragma once

#include "platform/StatusItems.h"

namespace kestrum {

// Status items as tray icons (StatusNotifierItem where a watcher runs, XEmbed otherwise).
class TrayStatusItems final : public StatusItems {
public:
    std::unique_ptr<StatusItem> create(
        const QString& symbol, const QString& description, std::function<void()> onClick) override;
};

} // namespace kestrum
