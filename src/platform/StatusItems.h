#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace kestrum {

// An item of our own in the system's status area (the tray).
class StatusItem {
public:
    virtual ~StatusItem() = default;
};

class StatusItems {
public:
    virtual ~StatusItems() = default;
    // symbol: the name of the symbol to show; description: the accessible name and tooltip;
    // onClick runs on the main thread when the item is clicked.
    virtual std::unique_ptr<StatusItem> create(
        const QString& symbol, const QString& description, std::function<void()> onClick)
        = 0;
};

} // namespace kestrum
