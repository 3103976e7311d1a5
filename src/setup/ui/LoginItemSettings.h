#pragma once

#include "platform/LoginItems.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace kestrum {

class Defaults;
class LoginItemStore;

// The settings row of launch at login: the switch, a status line, the last error and, when the
// desktop still has to approve or a switch failed, a way to its autostart settings.
class LoginItemSettings : public QWidget {
    Q_OBJECT

public:
    static const QString kSwitchTitle;
    static QString statusText(LoginItemStatus status);
    static bool offersSettings(LoginItemStatus status, bool failed);

    // `defaults` is the standard suite, where a successful switch is recorded.
    LoginItemSettings(LoginItemStore& store, Defaults& defaults, QWidget* parent = nullptr);

    QAbstractButton* toggle() const { return m_switch; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* errorLabel() const { return m_error; }
    QAbstractButton* settingsButton() const { return m_settings; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    LoginItemStore& m_store;
    QAbstractButton* m_switch;
    QLabel* m_status;
    QLabel* m_error;
    QAbstractButton* m_settings;
};

} // namespace kestrum
