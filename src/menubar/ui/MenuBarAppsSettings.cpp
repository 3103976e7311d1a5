// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/ui/MenuBarAppsSettings.h"

#include "ui/kit/Capsule.h"
#include "ui/kit/Divider.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Switch.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrum {

namespace menuappsui {

QString scanButtonText(bool scanning)
{
    return scanning ? kScanning : kScan;
}

QString counterText(const MenuBarEntry& entry)
{
    return MenuNoticePolicy::count(entry.notificationLabel) ? kCounterSeen : kNoCounter;
}

bool showsDetail(const MenuBarEntry& entry)
{
    return entry.detail != entry.name;
}

} // namespace menuappsui

using namespace menuappsui;

namespace {

QLabel* text(const QString& content, int points, const QColor& colour, QWidget* parent = nullptr)
{
    QLabel* label = kit::plainLabel(content, points, QFont::Normal, colour, parent);
    label->setWordWrap(true);
    return label;
}

// A label on the left, the switch on the right.
QWidget* switchRow(QWidget* label, kit::Switch* toggle, QWidget* parent = nullptr)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(label, 1);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

MenuBarAppsSettings::MenuBarAppsSettings(MenuBarApps& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_master = new kit::Switch(kMasterToggle);
    column->addWidget(switchRow(kit::plainLabel(kMasterToggle, 12, QFont::Normal, kit::white(0.92)), m_master));
    column->addWidget(text(kIntro, 10, kit::grey()));

    m_enabledPart = new QWidget;
    auto* part = new QVBoxLayout(m_enabledPart);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_scan = new kit::Capsule(kScan);
    m_reveal = new kit::Capsule(kReveal);
    buttons->addWidget(m_scan);
    buttons->addWidget(m_reveal);
    buttons->addStretch(1);
    part->addLayout(buttons);

    m_status = text(QString(), 10, kit::accent());
    part->addWidget(m_status);

    m_notices = new kit::Switch(kNoticesToggle);
    part->addWidget(switchRow(text(kNoticesToggle, 12, kit::white(0.92)), m_notices));
    m_noticesHelp = text(kNoticesHelp, 10, kit::grey());
    part->addWidget(m_noticesHelp);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    part->addLayout(m_rowsLayout);

    part->addWidget(new kit::Divider);
    part->addWidget(kit::plainLabel(kHideTitle, 12, QFont::DemiBold, kit::white(0.92)));
    part->addWidget(text(kHideHelp, 10, kit::grey()));
    auto* adoptRow = new QHBoxLayout;
    m_adopt = new kit::Capsule(kAdopt);
    adoptRow->addWidget(m_adopt);
    adoptRow->addStretch(1);
    part->addLayout(adoptRow);
    column->addWidget(m_enabledPart);
    column->addStretch(1);

    // Toggled, not clicked: a screen reader toggles a switch without clicking it. A switch set to
    // what the store already holds is the block following the store, not the user.
    connect(m_master, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != m_store.enabled())
            m_store.setEnabled(on);
    });
    connect(m_notices, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != m_store.notificationsEnabled())
            m_store.setNotificationsEnabled(on);
    });
    connect(m_scan, &QAbstractButton::clicked, this, [this] { m_store.refresh(); });
    connect(m_reveal, &QAbstractButton::clicked, this, [this] { m_store.revealGroup(); });
    connect(m_adopt, &QAbstractButton::clicked, this, [this] { m_store.adoptGroup(); });
    for (auto signal : {&MenuBarApps::entriesChanged, &MenuBarApps::selectedChanged,
             &MenuBarApps::notificationSelectionChanged, &MenuBarApps::notificationsEnabledChanged})
        connect(&m_store, signal, this, &MenuBarAppsSettings::rebuildRows);
    connect(&m_store, &MenuBarApps::changed, this, &MenuBarAppsSettings::render);
    rebuildRows();
    render();
}

void MenuBarAppsSettings::render()
{
    m_master->setChecked(m_store.enabled());
    m_enabledPart->setVisible(m_store.enabled());
    const QString scan = scanButtonText(m_store.scanning());
    if (m_scan->text() != scan) {
        m_scan->setText(scan);
        m_scan->setAccessibleName(scan);
        m_scan->updateGeometry();
    }
    m_scan->setEnabled(!m_store.scanning());
    m_adopt->setEnabled(!m_store.scanning());
    m_status->setText(m_store.message());
    m_notices->setChecked(m_store.notificationsEnabled());
    m_noticesHelp->setVisible(m_store.notificationsEnabled());
}

void MenuBarAppsSettings::rebuildRows()
{
    // A switch of the old rows may be the one whose click got us here.
    if (m_rows) {
        m_rows->hide();
        m_rowsLayout->removeWidget(m_rows);
        m_rows->deleteLater();
    }
    m_rows = new QWidget;
    auto* list = new QVBoxLayout(m_rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    for (const MenuBarEntry& entry : m_store.entries())
        list->addWidget(row(entry));
    m_rowsLayout->addWidget(m_rows);
}

QWidget* MenuBarAppsSettings::row(const MenuBarEntry& entry)
{
    auto* block = new QWidget;
    block->setObjectName(entry.id);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);

    auto* names = new QWidget;
    auto* stack = new QVBoxLayout(names);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    stack->addWidget(kit::plainLabel(entry.name, 12, QFont::Normal, kit::white(0.92)));
    if (showsDetail(entry)) {
        QLabel* detail = kit::plainLabel(entry.detail, 9, QFont::Normal, kit::grey());
        detail->setWordWrap(false);
        detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        stack->addWidget(detail);
    }
    const bool selected = m_store.selected().contains(entry.id);
    auto* choose = new kit::Switch(entry.name);
    choose->setChecked(selected);
    const QString id = entry.id;
    connect(choose, &QAbstractButton::toggled, this, [this, id](bool on) {
        if (on != m_store.selected().contains(id))
            m_store.setSelected(id, on);
    });
    lines->addWidget(switchRow(names, choose));

    if (m_store.notificationsEnabled() && selected) {
        const QString title = kNoticesFor + entry.name;
        auto* notices = new kit::Switch(title);
        notices->setChecked(m_store.notificationSelection().contains(entry.id));
        connect(notices, &QAbstractButton::toggled, this, [this, id](bool on) {
            if (on != m_store.notificationSelection().contains(id))
                m_store.setNotifications(id, on);
        });
        auto* noticeRow = switchRow(kit::plainLabel(title, 10, QFont::Normal, kit::white(0.85)), notices);
        noticeRow->setContentsMargins(14, 0, 0, 0);
        lines->addWidget(noticeRow);
        QLabel* counter = kit::plainLabel(counterText(entry), 9, QFont::Normal, kit::grey());
        counter->setContentsMargins(14, 0, 0, 0);
        lines->addWidget(counter);
    }
    return block;
}

} // namespace kestrum
