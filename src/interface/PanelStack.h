// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Page.h"
#include "interface/PanelChrome.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TabButton.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;

namespace kestrum {

class Model;
namespace kit {
class SymbolButton;
class TabButton;
} // namespace kit

// The open panel below the status row: the toolbar, the seven tabs, the page area of the
// page being shown, and the footer.
class PanelStack : public QWidget {
    Q_OBJECT

public:
    using PageBuilder = std::function<QWidget*(Page, QWidget* parent)>;

    PanelStack(Model& model, Navigator& navigator, PageBuilder pages, QWidget* parent = nullptr);

    // Builds the page area afresh for the model's page; the old page goes later, as it may be
    // the sender of the change. The keyboard goes to the new page's first control when a control
    // other than a tab led there, and to the tab pressed when it was in the old page (unless the
    // new page took it itself).
    void showPage();
    QWidget* pageWidget() const { return m_page; }
    QWidget* pageArea() const { return m_area; }
    QLabel* title() const { return m_title; }
    QLabel* footer() const { return m_footer; }
    kit::SymbolButton* pinButton() const { return m_pin; }
    kit::SymbolButton* menuAppsButton() const { return m_menuApps; }
    kit::SymbolButton* closeButton() const { return m_close; }
    kit::SymbolButton* miniButton() const { return m_mini; }
    kit::SymbolButton* overflowButton() const { return m_overflow; }
    QMenu* overflowMenu() const { return m_menu; }
    QList<kit::TabButton*> tabs() const { return m_tabs; }
    // The tab of a page; null for a page without one.
    kit::TabButton* tabFor(Page page) const;

private:
    QWidget* buildToolbar();
    QWidget* buildTabBar();
    QWidget* buildFooter();
    void updateTitle();
    void updatePin();
    void updateTabs();
    void updateFooter();
    void updateAreaHeight();
    // Where the keyboard goes after a switch; `mustMove` when it was in the page that goes.
    void placeKeyboard(bool mustMove);

    Model& m_model;
    Navigator& m_navigator;
    PageBuilder m_pages;
    Page m_shownPage = Page::home;
    QLabel* m_title = nullptr;
    kit::SymbolButton* m_pin = nullptr;
    kit::SymbolButton* m_menuApps = nullptr;
    kit::SymbolButton* m_mini = nullptr;
    kit::SymbolButton* m_overflow = nullptr;
    kit::SymbolButton* m_close = nullptr;
    QMenu* m_menu = nullptr;
    QList<kit::TabButton*> m_tabs;
    QWidget* m_area = nullptr;
    QPointer<QWidget> m_page;
    // While a tab's press switches the page.
    bool m_tabPressed = false;
    QLabel* m_footer = nullptr;
};

} // namespace kestrum
