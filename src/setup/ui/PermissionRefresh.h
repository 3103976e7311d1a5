// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "setup/PermissionStore.h"
#include "ui/kit/PushButton.h"

#include <QWidget>

class QLabel;

namespace kestrum {

class Model;
namespace kit {
class PushButton;
}

// Checks the permissions again on demand and, while one the app needs is missing, offers to
// start the app again, which is what makes a permission granted meanwhile take effect.
class PermissionRefresh : public QWidget {
    Q_OBJECT

public:
    static const QString kRestartHint;
    static const QString kRestartCaption;

    PermissionRefresh(Model& model, PermissionStore& permissions, QWidget* parent = nullptr);

    static QString checkTitle(bool checking);
    static QString checkedText(const QDateTime& checkedAt, const QLocale& locale);
    static bool offersRestart(bool accessibility, bool screenCapture) { return !accessibility || !screenCapture; }

    kit::PushButton* checkButton() const { return m_check; }
    QLabel* checkedLabel() const { return m_checked; }
    QWidget* restartBlock() const { return m_restart; }
    kit::PushButton* restartButton() const { return m_restartButton; }

private:
    void refresh();

    PermissionStore& m_permissions;
    kit::PushButton* m_check;
    QLabel* m_checked;
    QWidget* m_restart;
    kit::PushButton* m_restartButton;
};

} // namespace kestrum
