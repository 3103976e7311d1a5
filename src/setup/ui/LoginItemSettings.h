// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LoginItems.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Switch.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace kestrum {

class LoginItemStore;
namespace kit {
class PushButton;
class Switch;
} // namespace kit

// The settings row of launch at login: the switch, what the system says about it and, when the
// user has to act, the way to the session's login items.
class LoginItemSettings : public QWidget {
    Q_OBJECT

public:
    // `setEnabled` switches through the store with the standard suite; `openLoginItems` shows
    // where the session keeps its login items.
    LoginItemSettings(LoginItemStore& store, std::function<void(bool)> setEnabled, std::function<void()> openLoginItems,
        QWidget* parent = nullptr);

    static QString statusText(LoginItemStatus status);

    kit::Switch* toggle() const { return m_switch; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* errorLabel() const { return m_error; }
    kit::PushButton* openButton() const { return m_open; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    LoginItemStore& m_store;
    kit::Switch* m_switch;
    QLabel* m_status;
    QLabel* m_error;
    kit::PushButton* m_open;
};

} // namespace kestrum
