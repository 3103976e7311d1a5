// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Page.h"
#include "interface/PanelChrome.h"
#include "interface/PanelStack.h"
#include "interface/StatusRow.h"
#include "productivity/ClipKind.h"
#include "setup/ui/SettingsPane.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace kestrum {

class Model;
class Workspace;

// The one view that fills the notch panel: the intro glow, the collapsed notch or the expanded
// dashboard, on the dark ground with rounded bottom corners; it also takes dropped files.
class RootView : public QWidget {
    Q_OBJECT

public:
    enum class Face { intro, collapsed, onboarding, mini, full };
    static Face faceFor(bool introActive, bool expanded, Page page, bool mini);
    // Square top corners, rounded bottom corners; the bottom-left one square too where the wing
    // beside the notch joins it.
    static QPainterPath shape(const QSizeF& size, double bottomRadius, bool squareBottomLeft = false);
    static double bottomRadius(bool expanded) { return expanded ? 28.0 : 16.0; }
    // The settings page's blocks that the song wing and the menu bar apps own.
    static SettingsPane::Blocks settingsBlocks(Model& model);
    // The weather page, as the weather tab and the onboarding's weather step show it.
    static QWidget* weatherPane(Model& model, QWidget* parent);

    // `workspace` names the frontmost application for the commands tab; may be null.
    explicit RootView(Model& model, Workspace* workspace = nullptr, QWidget* parent = nullptr);

    Face face() const { return m_face; }
    bool targeted() const { return m_targeted; }
    // The wing shows beside the closed notch: the two read as one shape, without a rounded
    // corner between them for the desktop to show through.
    void setWingBeside(bool beside);
    bool wingBeside() const { return m_wingBeside; }
    // The search text the history and commands pages share; every tab press empties it.
    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    // The history page's kind filter, kept for the life of the view.
    ClipKind clipFilter() const { return m_clipFilter; }
    void setClipFilter(ClipKind filter);
    Navigator& navigator() { return m_navigator; }
    // The parts of the expanded face; null while another face shows.
    StatusRow* statusRow() const { return m_statusRow; }
    PanelStack* panelStack() const { return m_stack; }
    // The page switch: the view of one page, built afresh each time.
    QWidget* buildPage(Page page, QWidget* parent);
    // Gives the keyboard to the first control of the page shown (of the onboarding or the mini
    // view), as when a shortcut opens the panel on a page.
    void focusPage();
    // The outline the window takes, for a mask where nothing composites transparency.
    QPainterPath currentShape() const;

Q_SIGNALS:
    void shapeChanged();
    void searchChanged();
    void clipFilterChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();
    void setTargeted(bool targeted);
    QWidget* buildFace(Face face);

    Model& m_model;
    Workspace* m_workspace;
    Navigator m_navigator;
    QString m_search;
    ClipKind m_clipFilter = ClipKind::all;
    QPointer<StatusRow> m_statusRow;
    QPointer<PanelStack> m_stack;
    Face m_face = Face::collapsed;
    Page m_shownPage = Page::home;
    double m_shownNotchHeight = 0.0;
    bool m_built = false;
    bool m_targeted = false;
    bool m_wingBeside = false;
    QPointer<QWidget> m_content;
    // What the onboarding or mini face shows below the status row.
    QPointer<QWidget> m_body;
};

} // namespace kestrum
