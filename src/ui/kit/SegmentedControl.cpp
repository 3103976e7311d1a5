// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/SegmentedControl.h"

#include "ui/kit/ArrowKeys.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/Kit.h"

#include <QButtonGroup>
#include <QHBoxLayout>

namespace kestrum::kit {

SegmentedControl::SegmentedControl(const QStringList& segments, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QList<QWidget*> members;
    for (int i = 0; i < segments.size(); ++i) {
        auto* segment = new Capsule(segments[i], this);
        segment->setCheckable(true);
        segment->setCheckedValue(QStringLiteral("Ausgewählt"));
        members.append(segment);
        segment->setRadius(7);
        segment->setFixedHeight(24);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(segment, i);
        row->addWidget(segment);
    }
    m_group->setExclusive(true);
    ArrowKeys::row(members, this);
    if (!segments.isEmpty())
        m_group->button(0)->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::currentChanged);
}

int SegmentedControl::current() const
{
    return m_group->checkedId();
}

void SegmentedControl::setCurrent(int index)
{
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; it lets go only while not exclusive.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

QAbstractButton* SegmentedControl::segment(int index) const
{
    return m_group->button(index);
}

} // namespace kestrum::kit
