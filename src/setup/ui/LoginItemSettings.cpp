// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/ui/LoginItemSettings.h"

#include "setup/LoginItemStore.h"
#include "ui/kit/Kit.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Switch.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kestrum {

LoginItemSettings::LoginItemSettings(
    LoginItemStore& store, std::function<void(bool)> setEnabled, std::function<void()> openLoginItems, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_switch(new kit::Switch(QStringLiteral("Bei der Anmeldung automatisch starten"), this))
    , m_status(kit::plainLabel(QString(), 10, QFont::Normal, kit::grey(), this))
    , m_error(kit::plainLabel(QString(), 10, QFont::Normal, kit::orange(), this))
    , m_open(new kit::PushButton(QStringLiteral("Anmeldeobjekte öffnen"), 12, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(kit::plainLabel(m_switch->text(), 12, QFont::Normal, Qt::white, this), 1, Qt::AlignVCenter);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(m_status);
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    column->addWidget(m_open, 0, Qt::AlignLeft);

    connect(
        m_switch, &QAbstractButton::toggled, this, [setEnabled = std::move(setEnabled)](bool on) { setEnabled(on); });
    connect(
        m_open, &QAbstractButton::clicked, this, [openLoginItems = std::move(openLoginItems)] { openLoginItems(); });
    connect(&m_store, &LoginItemStore::statusChanged, this, &LoginItemSettings::refresh);
    connect(&m_store, &LoginItemStore::errorMessageChanged, this, &LoginItemSettings::refresh);
    refresh();
}

QString LoginItemSettings::statusText(LoginItemStatus status)
{
    switch (status) {
    case LoginItemStatus::notRegistered:
        return QStringLiteral("Automatischer Start ist ausgeschaltet.");
    case LoginItemStatus::enabled:
        return QStringLiteral("Aktiv · Kestrum startet nach der Anmeldung automatisch.");
    case LoginItemStatus::requiresApproval:
        return QStringLiteral("In macOS unter Anmeldeobjekte noch bestätigen.");
    case LoginItemStatus::notFound:
        return QStringLiteral("Kestrum zuerst im Ordner Programme installieren.");
    }
    return QStringLiteral("Autostart-Status momentan nicht verfügbar.");
}

void LoginItemSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The user may have changed the login items meanwhile.
    m_store.setStatus(m_store.currentStatus());
}

void LoginItemSettings::refresh()
{
    {
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(m_store.enabled());
    }
    m_status->setText(statusText(m_store.status()));
    const auto& error = m_store.errorMessage();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_open->setVisible(m_store.status() == LoginItemStatus::requiresApproval || error.has_value());
}

} // namespace kestrum
