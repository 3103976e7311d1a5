// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/RootView.h"

#include "capture/ui/CapturePane.h"
#include "core/NotchGeometry.h"
#include "core/Preferences.h"
#include "interface/ActivityPage.h"
#include "interface/CommandsPage.h"
#include "interface/HistoryPage.h"
#include "interface/HomePage.h"
#include "interface/MiniView.h"
#include "interface/PanelStack.h"
#include "interface/ShelfPage.h"
#include "interface/StatusRow.h"
#include "media/ui/TrackToastSettingsView.h"
#include "menubar/ui/MenuBarAppsPane.h"
#include "menubar/ui/MenuBarAppsSettings.h"
#include "model/Model.h"
#include "platform/Workspace.h"
#include "productivity/Productivity.h"
#include "productivity/ui/NotesPane.h"
#include "productivity/ui/SearchPane.h"
#include "productivity/ui/WorkspacesPane.h"
#include "setup/ui/NotchWelcomeGlow.h"
#include "setup/ui/OnboardingPane.h"
#include "setup/ui/SettingsPane.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "weather/ui/WeatherPane.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrum {

namespace {

// The transparent click target over the closed notch.
class NotchTarget : public QWidget {
public:
    explicit NotchTarget(Model& model, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Kestrum öffnen"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_model.show)
            m_model.show(std::nullopt);
    }

private:
    Model& m_model;
};

} // namespace

SettingsPane::Blocks RootView::settingsBlocks(Model& model)
{
    return {
        [&model](QWidget* parent) -> QWidget* { return new MenuBarAppsSettings(model.menuApps(), parent); },
        [&model](QWidget* parent) -> QWidget* { return TrackToastSettingsView::forModel(model, parent); },
    };
}

QWidget* RootView::weatherPane(Model& model, QWidget* parent)
{
    return new WeatherPane(
        model.weather(), model.platform().desktop, model.platform().settingsLinks,
        [&model] {
            if (model.activate)
                model.activate();
        },
        parent);
}

RootView::Face RootView::faceFor(bool introActive, bool expanded, Page page, bool mini)
{
    if (introActive)
        return Face::intro;
    if (!expanded)
        return Face::collapsed;
    if (page == Page::onboarding)
        return Face::onboarding;
    if (mini && page == Page::home)
        return Face::mini;
    return Face::full;
}

QPainterPath RootView::shape(const QSizeF& size, double bottomRadius, bool squareBottomLeft)
{
    const double w = size.width();
    const double h = size.height();
    const double r = std::clamp(bottomRadius, 0.0, std::min(w, h) / 2.0);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w, 0);
    path.lineTo(w, h - r);
    path.quadTo(w, h, w - r, h);
    if (squareBottomLeft) {
        path.lineTo(0, h);
    } else {
        path.lineTo(r, h);
        path.quadTo(0, h, 0, h - r);
    }
    path.closeSubpath();
    return path;
}

RootView::RootView(Model& model, Workspace* workspace, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_workspace(workspace)
    , m_navigator(
          model, [this] { setSearch(QString()); },
          [this]() -> std::optional<RunningApplication> {
              return m_workspace ? m_workspace->frontmostApplication() : std::nullopt;
          })
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    kit::applyDarkStyle(this);
    kit::KeyboardFocus::install(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    connect(&m_model, &Model::introActiveChanged, this, &RootView::rebuild);
    connect(&m_model, &Model::expandedChanged, this, &RootView::rebuild);
    connect(&m_model, &Model::pageChanged, this, &RootView::rebuild);
    connect(&m_model, &Model::notchHeightChanged, this, &RootView::rebuild);
    connect(&m_model.productivity(), &Productivity::miniChanged, this, [this] {
        if (m_model.resize)
            m_model.resize();
        rebuild();
    });
    rebuild();
}

bool RootView::focusNextPrevChild(bool next)
{
    return kit::KeyboardFocus::moveFocus(this, next);
}

void RootView::rebuild()
{
    const Face face = faceFor(m_model.introActive(), m_model.expanded(), m_model.page(), m_model.productivity().mini());
    // A page is built afresh only when what is shown changes, not when the same page is set again.
    if (m_built && face == m_face && m_model.page() == m_shownPage && m_model.notchHeight() == m_shownNotchHeight)
        return;
    if (m_built && face == Face::full && m_face == Face::full && m_stack
        && m_model.notchHeight() == m_shownNotchHeight) {
        // Another page in the same open panel: only the page area is built anew.
        m_shownPage = m_model.page();
        m_stack->showPage();
        Q_EMIT shapeChanged();
        return;
    }
    m_built = true;
    m_face = face;
    m_shownPage = m_model.page();
    m_shownNotchHeight = m_model.notchHeight();
    QPointer<QWidget> old = m_content;
    const QWidget* focused = window()->focusWidget();
    const bool keyboardInOld = old && focused && old->isAncestorOf(focused);
    if (old)
        layout()->removeWidget(old);
    m_content = buildFace(face);
    layout()->addWidget(m_content);
    m_content->show();
    // A keyboard in the face that goes (the mini button, the mini view's expand button) goes on
    // to the new page before the old face hides and Qt hands it to the window's first control.
    if (keyboardInOld)
        focusPage();
    if (old) {
        old->hide();
        old->deleteLater();
    }
    update();
    Q_EMIT shapeChanged();
}

void RootView::focusPage()
{
    QWidget* page = m_stack ? m_stack->pageWidget() : m_body.data();
    if (page && kit::KeyboardFocus::focusFirst(page, Qt::OtherFocusReason))
        return;
    if (m_content)
        kit::KeyboardFocus::focusFirst(m_content, Qt::OtherFocusReason);
}

QWidget* RootView::buildFace(Face face)
{
    m_statusRow = nullptr;
    m_stack = nullptr;
    m_body = nullptr;
    auto* container = new QWidget(this);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    if (face == Face::intro) {
        column->addWidget(new NotchWelcomeGlow(m_workspace && m_workspace->reduceMotion(), container), 1);
        return container;
    }
    if (face == Face::collapsed) {
        auto* target = new NotchTarget(m_model, container);
        target->setFixedHeight(int(std::lround(m_model.notchHeight())));
        column->addWidget(target);
        column->addStretch(1);
        return container;
    }
    m_statusRow = new StatusRow(m_model, container);
    column->addWidget(m_statusRow);
    if (face == Face::full) {
        m_stack = new PanelStack(
            m_model, m_navigator, [this](Page page, QWidget* parent) { return buildPage(page, parent); }, container);
        column->addWidget(m_stack);
    } else if (face == Face::mini) {
        m_body = new MiniView(m_model, container);
        column->addWidget(m_body);
    } else {
        // The onboarding takes the place of the toolbar, tab bar, page switch and footer.
        m_body = new OnboardingPane(
            m_model, [this](QWidget* parent) { return weatherPane(m_model, parent); }, container);
        column->addWidget(m_body, 1);
        return container;
    }
    column->addStretch(1);
    return container;
}

void RootView::setSearch(const QString& search)
{
    m_search = search;
    Q_EMIT searchChanged();
}

void RootView::setClipFilter(ClipKind filter)
{
    m_clipFilter = filter;
    Q_EMIT clipFilterChanged();
}

QWidget* RootView::buildPage(Page page, QWidget* parent)
{
    const auto stacked = [parent](QWidget* content, Qt::Alignment alignment, int spacing) {
        auto* view = new QWidget(parent);
        auto* column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(spacing);
        column->addWidget(content, 1, alignment);
        return view;
    };
    switch (page) {
    case Page::home:
        return stacked(new HomePage(m_model), {}, 10);
    case Page::events:
        return stacked(new ActivityPage(m_model), {}, 12);
    case Page::clipboard:
        return stacked(new HistoryPage(m_model, *this), {}, 8);
    case Page::shelf:
        return stacked(new ShelfPage(m_model), {}, 12);
    case Page::search:
        return stacked(new SearchPane(m_model), {}, 9);
    case Page::commands:
        return stacked(new CommandsPage(m_model, *this), {}, 10);
    case Page::notes:
        return stacked(new NotesPane(m_model.productivity()), {}, 0);
    case Page::workspaces:
        return stacked(new WorkspacesPane(m_model.productivity(), m_model), {}, 0);
    case Page::menuApps:
        return stacked(new MenuBarAppsPane(m_model.menuApps()), {}, 10);
    case Page::settings:
        return stacked(new SettingsPane(m_model, m_model.preferences(), m_model.permissions(), m_model.productivity(),
                           settingsBlocks(m_model)),
            {}, 0);
    case Page::weather:
        return stacked(weatherPane(m_model, nullptr), {}, 0);
    case Page::capture:
        return stacked(new CapturePane(m_model), {}, 10);
    case Page::onboarding:
        return new QWidget(parent);
    }
    // Every page is listed above without a default, so the compiler names a page left out.
    Q_UNREACHABLE();
    return new QWidget(parent);
}

QPainterPath RootView::currentShape() const
{
    if (m_face == Face::intro)
        return NotchWelcomeGlow::capShape(QRectF(rect()));
    const bool expanded = m_model.expanded();
    return shape(QSizeF(size()), bottomRadius(expanded), m_wingBeside && !expanded);
}

void RootView::setWingBeside(bool beside)
{
    if (beside == m_wingBeside)
        return;
    m_wingBeside = beside;
    update();
    Q_EMIT shapeChanged();
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_face == Face::intro)
        return;
    const QPainterPath outline = currentShape();
    p.fillPath(outline, kit::panelGround());
    if (m_targeted) {
        p.setClipPath(outline);
        p.fillRect(QRectF(0, height() - 3.0, width(), 3.0), kit::accent());
    }
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT shapeChanged();
}

void RootView::setTargeted(bool targeted)
{
    m_targeted = targeted;
    update();
}

void RootView::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    const bool files
        = !urls.isEmpty() && std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
    if (!files) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargeted(true);
}

void RootView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void RootView::dropEvent(QDropEvent* event)
{
    setTargeted(false);
    if (m_model.show)
        m_model.show(Page::shelf);
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        QPointer<Model> model(&m_model);
        QMetaObject::invokeMethod(
            this,
            [model, url] {
                if (model)
                    model->addFiles({url});
            },
            Qt::QueuedConnection);
    }
    event->acceptProposedAction();
}

} // namespace kestrum
