// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/FocusModifierFilter.h"

namespace kestrum {

FocusModifierFilter::Step FocusModifierFilter::keyEvent()
{
    m_keySeen = true;
    if (!m_settleFrom)
        return {};
    const quint64 from = *m_settleFrom;
    m_settleFrom.reset();
    Step out;
    out.stopTimer = true;
    if (m_flags != from)
        out.report = m_flags;
    return out;
}

FocusModifierFilter::Step FocusModifierFilter::state(quint64 flags)
{
    const bool fromKey = m_keySeen;
    m_keySeen = false;
    if (flags == m_flags)
        return {};
    const quint64 before = m_flags;
    m_flags = flags;
    Step out;
    if (fromKey) {
        if (m_settleFrom) {
            m_settleFrom.reset();
            out.stopTimer = true;
        }
        out.report = flags;
        return out;
    }
    if (!m_settleFrom) {
        m_settleFrom = before;
        out.startTimer = true;
    } else if (flags == *m_settleFrom) {
        // Back where it was: the focus moved on, nothing was let go.
        m_settleFrom.reset();
        out.stopTimer = true;
    }
    return out;
}

FocusModifierFilter::Step FocusModifierFilter::settled()
{
    if (!m_settleFrom)
        return {};
    const quint64 from = *m_settleFrom;
    m_settleFrom.reset();
    Step out;
    if (m_flags != from)
        out.report = m_flags;
    return out;
}

} // namespace kestrum
