// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimPasteboard.h"

#include <QUuid>

namespace kestrum {

std::optional<QString> SimPasteboard::string() const
{
    ++m_reads;
    auto it = m_items.find(PasteboardType::string);
    if (it == m_items.end())
        return std::nullopt;
    return QString::fromUtf8(*it);
}

// Holds every text whole, as a board with enough memory would; only the length is looked at.
bool SimPasteboard::stringTooLong() const
{
    auto it = m_items.find(PasteboardType::string);
    return it != m_items.end() && it->size() > kMaxTextBytes;
}

std::optional<QByteArray> SimPasteboard::data(const QString& type) const
{
    ++m_reads;
    auto it = m_items.find(type);
    if (it == m_items.end())
        return std::nullopt;
    return *it;
}

qint64 SimPasteboard::clearContents()
{
    return refusesWrites ? m_changeCount : startItem();
}

bool SimPasteboard::setString(const QString& text)
{
    return setData(text.toUtf8(), PasteboardType::string);
}

bool SimPasteboard::setData(const QByteArray& bytes, const QString& type)
{
    if (refusesWrites)
        return false;
    put(bytes, type);
    return true;
}

void SimPasteboard::externalCopy(const QString& text, const QStringList& extraTypes)
{
    startItem();
    put(text.toUtf8(), PasteboardType::string);
    for (const auto& t : extraTypes)
        put(QByteArray(), t);
}

qint64 SimPasteboard::startItem()
{
    m_types.clear();
    m_items.clear();
    return ++m_changeCount;
}

void SimPasteboard::put(const QByteArray& bytes, const QString& type)
{
    if (!m_types.contains(type))
        m_types.append(type);
    m_items.insert(type, bytes);
}

std::shared_ptr<Pasteboard> SimPasteboards::general()
{
    return simGeneral();
}

std::shared_ptr<SimPasteboard> SimPasteboards::simGeneral()
{
    if (!m_general)
        m_general = std::make_shared<SimPasteboard>(QStringLiteral("general"));
    return m_general;
}

std::shared_ptr<Pasteboard> SimPasteboards::withUniqueName()
{
    return std::make_shared<SimPasteboard>(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

} // namespace kestrum
