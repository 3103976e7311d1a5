// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PanelWindow.h"
#include "platform/StatusItems.h"
#include "platform/TrackToastWindow.h"
#include "platform/Windowing.h"
#include "platform/Workspace.h"
#include "platform/sim/SimHotKeys.h"
#include "platform/sim/SimKeyMonitor.h"
#include "platform/sim/SimPointer.h"
#include "platform/sim/SimScreens.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace kestrum {

class SimWorkspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmostApplication() override { return frontmost; }
    qint64 ownPid() const override { return pid; }
    bool reduceMotion() override { return reduce; }

    std::optional<RunningApplication> frontmost;
    qint64 pid = 4242;
    bool reduce = false;
};

// Records what the delegate does with the window.
class SimPanelWindow final : public PanelWindow {
public:
    struct FrameChange {
        QRectF frame;
        bool animated;
    };
    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF& frame, bool animate) override
    {
        m_frame = frame;
        frames.append({frame, animate});
        log.append(QStringLiteral("frame"));
    }
    bool isVisible() const override { return m_visible; }
    void orderFrontRegardless() override
    {
        m_visible = true;
        log.append(QStringLiteral("front"));
    }
    void orderOut() override
    {
        m_visible = false;
        m_key = false;
        log.append(QStringLiteral("out"));
    }
    void makeKey() override
    {
        m_key = true;
        log.append(QStringLiteral("key"));
    }
    void resignKey() override
    {
        m_key = false;
        log.append(QStringLiteral("resign"));
    }
    bool isKey() const override { return m_key; }
    void focusPage() override { log.append(QStringLiteral("focus page")); }
    quintptr nativeId() const override { return 77; }

    QList<FrameChange> frames;
    QStringList log;

private:
    QRectF m_frame;
    bool m_visible = false;
    bool m_key = false;
};

// Records what the wing controller does with its window; animations end when the test says so.
class SimTrackToastWindow final : public TrackToastWindow {
public:
    struct Animation {
        QRectF target;
        double seconds;
        TrackToastCurve curve;
        std::function<void()> completion;
    };
    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF& frame) override
    {
        m_running = false;
        m_frame = frame;
        log.append(QStringLiteral("frame"));
    }
    void animateFrame(
        const QRectF& target, double seconds, TrackToastCurve curve, std::function<void()> completion) override
    {
        animations.append({target, seconds, curve, std::move(completion)});
        m_frame = target;
        m_running = true;
        log.append(QStringLiteral("animate"));
    }
    bool isVisible() const override { return m_visible; }
    void orderFront() override
    {
        m_visible = true;
        log.append(QStringLiteral("front"));
    }
    void orderOut() override
    {
        m_running = false;
        m_visible = false;
        log.append(QStringLiteral("out"));
    }
    void setContent(const TrackToastContent& c) override
    {
        content = c;
        log.append(QStringLiteral("content"));
    }

    bool animating() const { return m_running; }
    // The running animation reaches its end.
    void finishAnimation()
    {
        if (!m_running || animations.isEmpty())
            return;
        m_running = false;
        if (auto done = animations.last().completion)
            done();
    }
    // The completion of an earlier animation arrives after all, as a platform may deliver one
    // of an animation that a newer one replaced.
    void completeLate(qsizetype index)
    {
        if (auto done = animations.at(index).completion)
            done();
    }

    QList<Animation> animations;
    TrackToastContent content;
    QStringList log;

private:
    QRectF m_frame;
    bool m_visible = false;
    bool m_running = false;
};

class SimStatusItems final : public StatusItems {
public:
    struct Item final : StatusItem {
        Item(SimStatusItems& items, StatusItemSpec s)
            : owner(items)
            , spec(std::move(s))
            , itemLength(spec.length)
        {
        }
        ~Item() override
        {
            --owner.live;
            owner.log.append(QStringLiteral("remove ") + spec.autosaveName);
            if (owner.last == this)
                owner.last = nullptr;
        }
        double length() const override { return itemLength; }
        void setLength(double length) override
        {
            itemLength = length;
            owner.log.append(
                QStringLiteral("length ") + spec.autosaveName + QLatin1Char(' ') + QString::number(length));
        }
        std::optional<QRectF> windowFrame() const override { return owner.frame; }
        void click() const
        {
            if (spec.onClick)
                spec.onClick();
        }
        SimStatusItems& owner;
        StatusItemSpec spec;
        double itemLength;
    };
    std::unique_ptr<StatusItem> create(
        const QString& symbol, const QString& description, std::function<void()> onClick) override
    {
        StatusItemSpec spec;
        spec.symbol = symbol;
        spec.accessibleDescription = description;
        spec.onClick = std::move(onClick);
        symbols.append(symbol);
        descriptions.append(description);
        return make(std::move(spec));
    }
    std::unique_ptr<StatusItem> createItem(const StatusItemSpec& spec) override
    {
        log.append(QStringLiteral("create ") + spec.autosaveName);
        return make(spec);
    }
    bool supportsGroupHiding() const override { return hiding; }
    QList<QRectF> screenFrames() const override { return screens; }
    void click() const
    {
        if (last)
            last->click();
    }

    QStringList symbols;
    QStringList descriptions;
    int live = 0;
    Item* last = nullptr;
    // Creations, removals and length changes of the items made with createItem, in order.
    QStringList log;
    bool hiding = true;
    QList<QRectF> screens;
    // Where every item's button is drawn; none when the desktop does not say.
    std::optional<QRectF> frame;

private:
    std::unique_ptr<StatusItem> make(StatusItemSpec spec)
    {
        ++live;
        auto item = std::make_unique<Item>(*this, std::move(spec));
        last = item.get();
        return item;
    }
};

// Every windowing facility simulated, the counterpart of SimPlatform. Members are public so a test
// can script them.
struct SimWindowing {
    SimScreens screens;
    SimPointer pointer;
    SimWorkspace workspace;
    SimHotKeys hotKeys;
    SimKeyMonitor keyMonitor;
    SimStatusItems statusItems;

    Windowing windowing() { return Windowing{screens, pointer, workspace, hotKeys, keyMonitor, statusItems}; }
};

} // namespace kestrum
