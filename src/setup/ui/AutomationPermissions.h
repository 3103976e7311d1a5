// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "setup/PermissionStore.h"

#include <QWidget>

class QLabel;

namespace kestrum {

// The remote-control state of the two players, one row each.
class AutomationPermissions : public QWidget {
    Q_OBJECT

public:
    explicit AutomationPermissions(PermissionStore& permissions, QWidget* parent = nullptr);

    QLabel* stateLabel(int row) const { return m_states[row]; }
    QLabel* symbol(int row) const { return m_symbols[row]; }

private:
    void refresh();

    PermissionStore& m_permissions;
    QLabel* m_symbols[2];
    QLabel* m_states[2];
};

} // namespace kestrum
