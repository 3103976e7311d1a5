// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/ui/PermissionRefresh.h"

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

const QString PermissionRefresh::kRestartHint = QStringLiteral(
    "Wenn der Schalter bereits eingeschaltet ist: Kestrum neu starten. Bleibt der Zugriff gesperrt, muss die "
    "aktuelle App in macOS erneut zugeordnet werden.");
const QString PermissionRefresh::kRestartCaption
    = QStringLiteral("Verlauf, Favoriten, Notizen und Einstellungen bleiben lokal erhalten.");

PermissionRefresh::PermissionRefresh(Model& model, PermissionStore& permissions, QWidget* parent)
    : QWidget(parent)
    , m_permissions(permissions)
    , m_check(new kit::PushButton(QString(), 11, this))
    , m_checked(kit::plainLabel(QString(), 10, QFont::Normal, kit::grey(), this))
    , m_restart(new QWidget(this))
    , m_restartButton(new kit::PushButton(QStringLiteral("Kestrum neu starten"), 11, m_restart))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addWidget(m_checked, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    connect(m_check, &QAbstractButton::clicked, &model, &Model::refreshPermissions);

    auto* restart = new QVBoxLayout(m_restart);
    restart->setContentsMargins(0, 0, 0, 0);
    restart->setSpacing(8);
    QLabel* hint = kit::plainLabel(kRestartHint, 11, QFont::Normal, kit::accent(), m_restart);
    hint->setWordWrap(true);
    restart->addWidget(hint);
    restart->addWidget(m_restartButton, 0, Qt::AlignLeft);
    connect(m_restartButton, &QAbstractButton::clicked, &model, &Model::restartApp);
    QLabel* caption = kit::plainLabel(kRestartCaption, 10, QFont::Normal, kit::grey(), m_restart);
    caption->setWordWrap(true);
    restart->addWidget(caption);
    column->addWidget(m_restart);

    for (auto signal : {&PermissionStore::checkingChanged, &PermissionStore::checkedAtChanged,
             &PermissionStore::accessibilityTrustChanged, &PermissionStore::screenCaptureChanged})
        connect(&m_permissions, signal, this, &PermissionRefresh::refresh);
    refresh();
}

QString PermissionRefresh::checkTitle(bool checking)
{
    return checking ? QStringLiteral("Wird geprüft …") : QStringLiteral("Status erneut prüfen");
}

QString PermissionRefresh::checkedText(const QDateTime& checkedAt, const QLocale& locale)
{
    return QStringLiteral("Geprüft ") + kit::hoursAndMinutes(checkedAt.toLocalTime().time(), locale);
}

void PermissionRefresh::refresh()
{
    const bool checking = m_permissions.checking();
    m_check->setText(checkTitle(checking));
    m_check->setEnabled(!checking);
    m_check->updateGeometry();
    const auto& at = m_permissions.checkedAt();
    m_checked->setVisible(at.has_value());
    if (at)
        m_checked->setText(checkedText(*at, QLocale()));
    m_restart->setVisible(offersRestart(m_permissions.accessibility(), m_permissions.screenCapture()));
}

} // namespace kestrum
