// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/PanelStack.h"

#include "core/MenuCommands.h"
#include "core/NotchGeometry.h"
#include "core/Preferences.h"
#include "menubar/MenuBarApps.h"
#include "model/Model.h"
#include "ui/kit/ArrowKeys.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TabButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace kestrum {

PanelStack::PanelStack(Model& model, Navigator& navigator, PageBuilder pages, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_navigator(navigator)
    , m_pages(std::move(pages))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 14);
    column->setSpacing(10);
    column->addWidget(buildToolbar());
    column->addWidget(buildTabBar());
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("pageArea"));
    auto* areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    areaLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    column->addWidget(m_area);
    column->addWidget(buildFooter());

    connect(&m_model.menuCommands(), &MenuCommands::appChanged, this, &PanelStack::updateTitle);
    connect(&m_model, &Model::panelPinnedChanged, this, &PanelStack::updatePin);
    connect(&m_model, &Model::messageChanged, this, &PanelStack::updateFooter);
    connect(&m_model.preferences(), &Preferences::valuesChanged, this, [this] {
        updateTabs();
        updateFooter();
        updateAreaHeight();
    });
    connect(&m_model.menuApps(), &MenuBarApps::enabledChanged, this,
        [this] { m_menuApps->setVisible(m_model.menuApps().enabled()); });
    showPage();
}

QWidget* PanelStack::buildToolbar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(24);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    m_title = kit::plainLabel(QString(), 16, QFont::DemiBold, Qt::white, bar);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);

    const auto button = [bar, row](const char* symbol, const QString& help) {
        auto* b = new kit::SymbolButton(QString::fromLatin1(symbol), help, bar);
        row->addWidget(b);
        return b;
    };
    m_pin = button("pin", QStringLiteral("Panel offen halten"));
    connect(m_pin, &QAbstractButton::clicked, this, [this] { m_navigator.togglePin(); });
    m_menuApps = button("menubar.rectangle", QStringLiteral("Menüleisten-Apps"));
    m_menuApps->setVisible(m_model.menuApps().enabled());
    connect(m_menuApps, &QAbstractButton::clicked, this, [this] { m_navigator.navigate(Page::menuApps); });
    auto* capture = button("camera.viewfinder", QStringLiteral("Screenshot, Bildschirmaufnahme & Kameraspiegel"));
    connect(capture, &QAbstractButton::clicked, this, [this] { m_navigator.navigate(Page::capture); });
    auto* settings = button("slider.horizontal.3", QStringLiteral("Einstellungen"));
    connect(settings, &QAbstractButton::clicked, this, [this] { m_navigator.navigate(Page::settings); });
    m_mini = button("rectangle.compress.vertical", QStringLiteral("Mini-Modus"));
    connect(m_mini, &QAbstractButton::clicked, this, [this] { m_navigator.pressMini(); });

    m_overflow = button("ellipsis", QString());
    m_overflow->setFixedWidth(20);
    m_overflow->setAccessibleName(QStringLiteral("Mehr"));
    m_menu = new QMenu(m_overflow);
    kit::applyDarkStyle(m_menu);
    m_menu->setFont(kit::font(12));
    connect(m_menu->addAction(QStringLiteral("Aktivität")), &QAction::triggered, this,
        [this] { m_navigator.navigate(Page::events); });
    connect(m_menu->addAction(QStringLiteral("Einstellungen")), &QAction::triggered, this,
        [this] { m_navigator.navigate(Page::settings); });
    // Quitting runs the delegate's teardown through the application's aboutToQuit.
    connect(m_menu->addAction(QStringLiteral("Beenden")), &QAction::triggered, qApp, &QCoreApplication::quit,
        Qt::QueuedConnection);
    // A screen reader's press runs an item without closing the menu.
    connect(m_menu, &QMenu::triggered, m_menu, &QMenu::hide);
    // Popped up rather than run: a press from a screen reader must not wait in a nested loop.
    connect(m_overflow, &QAbstractButton::clicked, this,
        [this] { m_menu->popup(m_overflow->mapToGlobal(QPoint(0, m_overflow->height()))); });

    m_close = button("xmark", QStringLiteral("Schließen · Escape"));
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_navigator.close(); });
    updatePin();
    return bar;
}

QWidget* PanelStack::buildTabBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const chrome::Tab& tab : chrome::kTabs) {
        auto* b = new kit::TabButton(QString::fromLatin1(tab.symbol), rawValue(tab.page), bar);
        const Page page = tab.page;
        connect(b, &QAbstractButton::clicked, this, [this, page] {
            const QScopedValueRollback pressed(m_tabPressed, true);
            m_navigator.pressTab(page);
        });
        row->addWidget(b, 1);
        m_tabs.append(b);
    }
    kit::ArrowKeys::row(QList<QWidget*>(m_tabs.begin(), m_tabs.end()), bar);
    return bar;
}

QWidget* PanelStack::buildFooter()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(12);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_footer = kit::plainLabel(QString(), 9, QFont::Normal, kit::grey(), bar);
    m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_footer, 1);
    QLabel* brand = kit::plainLabel(QStringLiteral("KESTRUM"), 9, QFont::Normal, kit::grey(), bar);
    brand->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(brand);
    updateFooter();
    return bar;
}

void PanelStack::showPage()
{
    m_shownPage = m_model.page();
    // Where the keyboard is in this window, also while another window is active.
    const QWidget* focused = window()->focusWidget();
    QPointer<QWidget> old = m_page;
    const bool keyboardInOldPage = old && focused && old->isAncestorOf(focused);
    // A control that leads to a page (the weather header, a toolbar button, a button on a page)
    // takes the keyboard along to it; a tab keeps it unless the page it was in goes.
    const bool follow = keyboardInOldPage || (!m_tabPressed && focused);
    if (old)
        m_area->layout()->removeWidget(old);
    m_page = m_pages ? m_pages(m_shownPage, m_area) : new QWidget(m_area);
    m_area->layout()->addWidget(m_page);
    m_page->show();
    updateTitle();
    updateTabs();
    updateAreaHeight();
    // Placed before the old page hides: hiding the control that has it would hand the keyboard
    // to the first control of the window, far from where the user was.
    if (follow) {
        const QWidget* now = window()->focusWidget();
        if (!now || !m_page->isAncestorOf(now))
            placeKeyboard(keyboardInOldPage);
    }
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

void PanelStack::placeKeyboard(bool mustMove)
{
    kit::TabButton* tab = tabFor(m_shownPage);
    if (m_tabPressed && tab) {
        kit::KeyboardFocus::focusControl(tab, Qt::OtherFocusReason);
        return;
    }
    if (kit::KeyboardFocus::focusFirst(m_page, Qt::OtherFocusReason))
        return;
    // A page with no control yet (the menu bar apps while they are scanned): the keyboard stays
    // on the control that led there, unless that went with the old page.
    if (tab)
        kit::KeyboardFocus::focusControl(tab, Qt::OtherFocusReason);
    else if (mustMove)
        kit::KeyboardFocus::focusFirst(this, Qt::OtherFocusReason);
}

kit::TabButton* PanelStack::tabFor(Page page) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (chrome::kTabs[size_t(i)].page == page)
            return m_tabs[i];
    }
    return nullptr;
}

void PanelStack::updateTitle()
{
    m_title->setText(chrome::pageTitle(m_model.page(), m_model.menuCommands().app()));
}

void PanelStack::updatePin()
{
    const bool pinned = m_model.panelPinned();
    m_pin->setSymbol(chrome::pinSymbol(pinned), pinned ? kit::accent() : kit::grey());
    m_pin->setToggle(pinned);
}

void PanelStack::updateTabs()
{
    const PanelLayout layout = m_model.preferences().values().layout;
    for (int i = 0; i < m_tabs.size(); ++i) {
        const bool selected = chrome::kTabs[size_t(i)].page == m_shownPage;
        m_tabs[i]->setSelected(selected);
        m_tabs[i]->setLabelShown(chrome::tabShowsLabel(selected, layout));
    }
}

void PanelStack::updateFooter()
{
    m_footer->setText(chrome::footerText(m_model.message(), m_model.preferences().values().shortcut));
}

void PanelStack::updateAreaHeight()
{
    m_area->setFixedHeight(int(pageAreaHeight(m_model.preferences().values().layout, m_shownPage)));
}

} // namespace kestrum
