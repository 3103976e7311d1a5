#include "setup/ui/LoginItemSettings.h"

#include "interface/kit/Kit.h"
#include "setup/LoginItemStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrum {

const QString LoginItemSettings::kSwitchTitle = QStringLiteral("Bei der Anmeldung automatisch starten");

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

bool LoginItemSettings::offersSettings(LoginItemStatus status, bool failed)
{
    return status == LoginItemStatus::requiresApproval || failed;
}

LoginItemSettings::LoginItemSettings(LoginItemStore& store, Defaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_switch(new kit::Switch(kSwitchTitle, this))
    , m_status(kit::plainLabel(QString(), 10, QFont::Normal, kit::grey(), this))
    , m_error(kit::plainLabel(QString(), 10, QFont::Normal, kit::orange(), this))
    , m_settings(new kit::PushButton(QStringLiteral("Anmeldeobjekte öffnen"), 11, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(kit::plainLabel(kSwitchTitle, 12, QFont::Normal, Qt::white, this), 1, Qt::AlignVCenter);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    column->addLayout(row);
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    column->addWidget(m_settings, 0, Qt::AlignLeft);

    // Only a person's click switches; the store's own changes just redraw the switch.
    connect(
        m_switch, &QAbstractButton::clicked, this, [this, &defaults](bool on) { m_store.setEnabled(on, defaults); });
    connect(m_settings, &QAbstractButton::clicked, this, [this] { m_store.openSystemSettings(); });
    connect(&m_store, &LoginItemStore::statusChanged, this, &LoginItemSettings::refresh);
    connect(&m_store, &LoginItemStore::errorMessageChanged, this, &LoginItemSettings::refresh);
    refresh();
}

void LoginItemSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_store.refreshStatus();
}

void LoginItemSettings::refresh()
{
    m_switch->setChecked(m_store.enabled());
    m_status->setText(statusText(m_store.status()));
    const auto& error = m_store.errorMessage();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_settings->setVisible(offersSettings(m_store.status(), error.has_value()));
}

} // namespace kestrum
