// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimAccessibility.h"

#include "platform/sim/FakeClock.h"

namespace kestrum {

AxElement SimAccessibility::add(Element element)
{
    const AxElement e{m_next++};
    m_elements.emplace(e.handle, std::move(element));
    return e;
}

AxElement SimAccessibility::application(qint32 pid)
{
    auto found = m_applications.find(pid);
    if (found != m_applications.end())
        return found->second;
    const AxElement e = add(Element{pid, {}, ax::kActionUnsupported});
    m_applications.emplace(pid, e);
    return e;
}

AxElement SimAccessibility::applicationElement(qint32 pid)
{
    return application(pid);
}

void SimAccessibility::setMessagingTimeout(AxElement element, double seconds)
{
    timeouts.insert(element.handle, seconds);
}

void SimAccessibility::handOut(const AxValue& value)
{
    if (const auto* one = std::get_if<AxElement>(&value))
        ++m_held[one->handle];
    if (const auto* list = std::get_if<QList<AxElement>>(&value)) {
        for (const AxElement& e : *list)
            ++m_held[e.handle];
    }
}

bool SimAccessibility::forgotten(AxElement e) const
{
    auto found = m_held.find(e.handle);
    return found != m_held.end() && found->second == 0;
}

void SimAccessibility::release(const QList<AxElement>& elements)
{
    for (const AxElement& e : elements) {
        auto found = m_held.find(e.handle);
        if (found == m_held.end() || found->second == 0) {
            ++overReleases;
            continue;
        }
        --found->second;
    }
}

AxAttribute SimAccessibility::attribute(AxElement element, const QString& name)
{
    reads.append(QString::number(element.handle) + QLatin1Char(':') + name);
    auto found = m_elements.find(element.handle);
    if (found == m_elements.end() || forgotten(element))
        return {ax::kInvalidElement, {}};
    auto attr = found->second.attributes.find(name);
    if (attr == found->second.attributes.end()) {
        if (clock)
            clock->advance(readCost);
        return {ax::kAttributeUnsupported, {}};
    }
    if (clock)
        clock->advance(attr->second.cost < 0.0 ? readCost : attr->second.cost);
    if (attr->second.code == ax::kSuccess)
        handOut(attr->second.value);
    return {attr->second.code, attr->second.value};
}

int SimAccessibility::pid(AxElement element, qint32* pid)
{
    auto found = m_elements.find(element.handle);
    if (found == m_elements.end() || forgotten(element))
        return ax::kInvalidElement;
    *pid = found->second.pid;
    return ax::kSuccess;
}

int SimAccessibility::perform(AxElement element, const QString& action)
{
    auto found = m_elements.find(element.handle);
    if (found == m_elements.end() || forgotten(element))
        return ax::kInvalidElement;
    if (action != axattr::kPress)
        return ax::kActionUnsupported;
    if (onPress)
        onPress();
    presses.append(element);
    return found->second.pressResult;
}

} // namespace kestrum
