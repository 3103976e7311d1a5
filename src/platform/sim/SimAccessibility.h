// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Accessibility.h"

#include <QHash>
#include <QStringList>

#include <functional>

#include <map>
#include <optional>

namespace kestrum {

class FakeClock;

// A scripted element tree. Each element has an attribute table (code and value per name, and
// the uptime one read of it costs), a process id and a press result. Unlisted attributes read as
// kAttributeUnsupported; unknown elements answer kInvalidElement.
class SimAccessibility final : public Accessibility {
public:
    struct Attribute {
        int code = ax::kSuccess;
        AxValue value;
        // Seconds of uptime one read takes; below zero means the tree's readCost.
        double cost = -1.0;
    };
    struct Element {
        qint32 pid = 0;
        std::map<QString, Attribute> attributes;
        int pressResult = ax::kSuccess;
    };

    bool isProcessTrusted(bool prompt) override
    {
        ++checks;
        if (callLog)
            callLog->append(QStringLiteral("accessibility"));
        if (prompt)
            ++prompts;
        return trusted;
    }
    AxElement applicationElement(qint32 pid) override;
    void setMessagingTimeout(AxElement element, double seconds) override;
    AxAttribute attribute(AxElement element, const QString& name) override;
    int pid(AxElement element, qint32* pid) override;
    int perform(AxElement element, const QString& action) override;
    void release(const QList<AxElement>& elements) override;

    // Adds an element and returns its handle.
    AxElement add(Element element);
    Element& element(AxElement e) { return m_elements.at(e.handle); }
    // The application element of a process (made on first use).
    AxElement application(qint32 pid);

    bool trusted = false;
    int prompts = 0;
    int checks = 0;
    QStringList* callLog = nullptr;
    // When set, every attribute read advances its uptime by the attribute's cost.
    FakeClock* clock = nullptr;
    double readCost = 0.0;
    // Every attribute read as "handle:name", in order.
    QStringList reads;
    // Time-outs set, by element handle.
    QHash<quint64, double> timeouts;
    // Elements pressed, in order.
    QList<AxElement> presses;
    // Runs inside perform() before the press, to change the world at that moment.
    std::function<void()> onPress;
    // Elements handed out by attribute reads and not yet released, with how often; one released
    // to none answers kInvalidElement, as a real backend's forgotten one, until handed out again.
    const std::map<quint64, int>& held() const { return m_held; }
    // Releases of elements not held.
    int overReleases = 0;

private:
    void handOut(const AxValue& value);
    bool forgotten(AxElement e) const;

    std::map<quint64, int> m_held;
    std::map<quint64, Element> m_elements;
    std::map<qint32, AxElement> m_applications;
    quint64 m_next = 1;
};

} // namespace kestrum
