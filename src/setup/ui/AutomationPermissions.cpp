// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/ui/AutomationPermissions.h"

#include "model/Model.h"
#include "ui/kit/Kit.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Symbols.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace kestrum {

AutomationPermissions::AutomationPermissions(PermissionStore& permissions, QWidget* parent)
    : QWidget(parent)
    , m_permissions(permissions)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString names[2] = {QStringLiteral("Spotify"), QStringLiteral("Apple Music")};
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        m_symbols[i] = new QLabel(this);
        m_symbols[i]->setFixedSize(14, 14);
        row->addWidget(m_symbols[i], 0, Qt::AlignVCenter);
        row->addWidget(kit::plainLabel(names[i], 11, QFont::Normal, Qt::white, this), 0, Qt::AlignVCenter);
        row->addStretch(1);
        m_states[i] = kit::plainLabel(QString(), 11, QFont::Normal, kit::grey(), this);
        row->addWidget(m_states[i], 0, Qt::AlignVCenter);
        column->addLayout(row);
    }
    connect(&m_permissions, &PermissionStore::automationChanged, this, &AutomationPermissions::refresh);
    refresh();
}

void AutomationPermissions::refresh()
{
    const AutomationAccess states[2] = {m_permissions.spotify(), m_permissions.music()};
    for (int i = 0; i < 2; ++i) {
        const bool allowed = states[i] == AutomationAccess::allowed;
        const QColor& ink = allowed ? kit::accent() : kit::grey();
        m_symbols[i]->setPixmap(
            kit::symbolPixmap(allowed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"), ink,
                14, devicePixelRatioF()));
        m_symbols[i]->setAccessibleName(automationLabel(states[i]));
        m_states[i]->setText(automationLabel(states[i]));
        kit::setLabelColour(m_states[i], ink);
    }
}

} // namespace kestrum
