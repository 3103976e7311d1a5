// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

// An item of our own in the system's status area (the tray). Destroying it removes it.
class StatusItem {
public:
    virtual ~StatusItem() = default;
    // The width the item takes in the status area, in points.
    virtual double length() const { return 0.0; }
    virtual void setLength(double) { }
    // Where the item's button is drawn, in global coordinates; none when the desktop does not say.
    virtual std::optional<QRectF> windowFrame() const { return std::nullopt; }
};

// How an item looks and what a click on it does.
struct StatusItemSpec {
    double length = 22.0;
    // Lets the desktop remember where the user put the item.
    QString autosaveName;
    // A symbol name, or else a text title.
    QString symbol;
    QString title;
    QString accessibleDescription;
    QString tooltip;
    // Runs on the main thread.
    std::function<void()> onClick;
};

class StatusItems {
public:
    virtual ~StatusItems() = default;
    // symbol: the name of the symbol to show; description: the accessible name and tooltip;
    // onClick runs on the main thread when the item is clicked.
    virtual std::unique_ptr<StatusItem> create(
        const QString& symbol, const QString& description, std::function<void()> onClick)
        = 0;
    virtual std::unique_ptr<StatusItem> createItem(const StatusItemSpec& spec) = 0;
    // Whether lengthening an item pushes the other applications' items out of sight. Where it
    // does not, the menu bar apps feature cannot hide a group of them.
    virtual bool supportsGroupHiding() const = 0;
    // The frames of the screens the status area can span.
    virtual QList<QRectF> screenFrames() const = 0;
};

} // namespace kestrum
