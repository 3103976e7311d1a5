// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/WorkspacesPane.h"

#include "core/Shelf.h"
#include "model/Model.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "productivity/Productivity.h"
#include "ui/kit/Card.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kestrum {

namespace workspaces {

const QString kIntro
    = QStringLiteral("Stelle Apps, Projektordner und Dokumente zusammen. Ein Klick öffnet deinen Arbeitsbereich.");
const QString kPlaceholder = QStringLiteral("Name, z. B. Entwicklung");

QString countText(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" Elemente");
}

QString itemName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QString removeItemText(const QUrl& url)
{
    return QStringLiteral("Entfernen: ") + itemName(Productivity::filePath(url));
}

QString subtitle(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(itemName(path));
    return names.join(QStringLiteral(" · "));
}

bool canSave(const QString& name, const QList<QUrl>& urls)
{
    return !name.trimmed().isEmpty() && !urls.isEmpty();
}

QString resultText(const QString& name, const QStringList& failed)
{
    if (failed.isEmpty())
        return name + QStringLiteral(" geöffnet");
    return QStringLiteral("Nicht geöffnet: ") + failed.join(QStringLiteral(", "));
}

FileDialogRequest chooseRequest()
{
    FileDialogRequest request;
    request.multipleSelection = true;
    request.files = true;
    request.folders = true;
    // Where the applications' desktop entries are; folders and documents are a step away.
    request.startFolder = QStringLiteral("/usr/share/applications");
    return request;
}

namespace {

// The panel's completion may come after the page is gone, so it needs no controller.
void appendChosen(Productivity& store, const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!store.workspacePaths().contains(url))
            store.setWorkspacePaths(store.workspacePaths() + QList<QUrl>{url});
    }
}

} // namespace

bool Controller::editing() const
{
    return m_store.workspaceEditingID().has_value();
}

void Controller::choose()
{
    const QPointer<Productivity> store(&m_store);
    m_model.present(chooseRequest(), [store](QList<QUrl> urls) {
        if (!store)
            return;
        appendChosen(*store, urls);
    });
}

void Controller::chosen(const QList<QUrl>& urls)
{
    appendChosen(m_store, urls);
}

void Controller::clear()
{
    m_store.setWorkspaceDraft(QString());
    m_store.setWorkspacePaths({});
    m_store.setWorkspaceEditingID(std::nullopt);
}

void Controller::save()
{
    const std::optional<QUuid> id = m_store.workspaceEditingID();
    QList<WorkspacePreset> list = m_store.presets();
    const auto at = id ? std::find_if(list.begin(), list.end(), [&](const WorkspacePreset& p) { return p.id == *id; })
                       : list.end();
    if (at != list.end()) {
        const qsizetype index = at - list.begin();
        list[index].name = m_store.workspaceDraft().trimmed();
        m_store.setPresets(list);
        // Repeated items stay: an edited preset keeps exactly what the form holds.
        QStringList paths;
        for (const QUrl& url : m_store.workspacePaths())
            paths.append(Productivity::filePath(url));
        list[index].paths = paths;
        m_store.setPresets(list);
    } else {
        m_store.createWorkspace(m_store.workspaceDraft(), m_store.workspacePaths());
    }
    clear();
}

void Controller::edit(const WorkspacePreset& preset)
{
    m_store.setWorkspaceEditingID(preset.id);
    m_store.setWorkspaceDraft(preset.name);
    QList<QUrl> urls;
    for (const QString& path : preset.paths)
        urls.append(QUrl::fromLocalFile(path));
    m_store.setWorkspacePaths(urls);
}

void Controller::remove(const QUuid& id)
{
    QList<WorkspacePreset> list = m_store.presets();
    list.removeIf([&](const WorkspacePreset& p) { return p.id == id; });
    m_store.setPresets(list);
}

void Controller::removeItem(const QUrl& url)
{
    QList<QUrl> urls = m_store.workspacePaths();
    urls.removeAll(url);
    m_store.setWorkspacePaths(urls);
}

namespace {

// One start in progress: the items still to open and the names that did not.
struct Start {
    QPointer<Model> model;
    QString name;
    QStringList paths;
    qsizetype next = 0;
    QStringList failed;
};

void finish(const Start& start)
{
    const QString result = resultText(start.name, start.failed);
    start.model->setMessage(result);
    start.model->addNotice(QStringLiteral("Arbeitsbereich: ") + start.name, result);
}

// Opens the next item, and the one after that from its completion, so they go in order.
void step(std::shared_ptr<Start> start)
{
    while (start->model && start->next < start->paths.size()) {
        const QString path = start->paths[start->next++];
        const QUrl url = QUrl::fromLocalFile(path);
        if (!QFileInfo::exists(path)) {
            start->failed.append(itemName(path));
            continue;
        }
        const DesktopDone done = [start, path](const DesktopResult& result) {
            if (!result.ok())
                start->failed.append(itemName(path));
            step(start);
        };
        Desktop& desktop = start->model->platform().desktop;
        if (isApplication(url))
            desktop.launch(path, {}, done);
        else
            desktop.open(url, done);
        return;
    }
    if (start->model)
        finish(*start);
}

} // namespace

void Controller::launch(const WorkspacePreset& preset)
{
    auto start = std::make_shared<Start>();
    start->model = &m_model;
    start->name = preset.name;
    start->paths = preset.paths;
    step(std::move(start));
}

} // namespace workspaces

namespace {

kit::TextButton* textButton(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* b = new kit::TextButton(text, 10, parent);
    b->setColour(colour);
    return b;
}

// One line of outside text that ends in an ellipsis where it does not fit.
class OneLine : public QWidget {
public:
    OneLine(const QString& text, int points, QFont::Weight weight, const QColor& colour, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
        , m_colour(colour)
    {
        setFont(kit::font(points, weight));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAccessibleName(text.left(200));
    }
    QString text() const { return m_text; }
    QString shown() const { return fontMetrics().elidedText(m_text, Qt::ElideRight, width()); }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(m_colour);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown());
    }

private:
    QString m_text;
    QColor m_colour;
};

QMenu* darkMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    kit::applyDarkStyle(menu);
    return menu;
}

} // namespace

WorkspacesPane::WorkspacesPane(Productivity& store, Model& model, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_controller(store, model)
    , m_name(new QLineEdit(this))
    , m_choose(textButton(QStringLiteral("Apps / Dateien wählen"), kit::accent(), this))
    , m_count(kit::plainLabel(QString(), 10, QFont::Normal, kit::grey(), this))
    , m_selection(new QToolButton(this))
    , m_cancel(textButton(QStringLiteral("Abbrechen"), kit::white(0.75), this))
    , m_save(textButton(QStringLiteral("Speichern"), kit::accent(), this))
    , m_intro(kit::plainLabel(workspaces::kIntro, 12, QFont::Normal, kit::grey(), this))
    , m_list(new kit::LazyList(this, 6))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name->setPlaceholderText(workspaces::kPlaceholder);
    m_name->setFont(kit::font(12));
    m_name->setAccessibleName(workspaces::kPlaceholder);
    kit::styleTextField(m_name);
    m_name->setText(store.workspaceDraft());
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_store.setWorkspaceDraft(text); });
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_choose);
    connect(m_choose, &QAbstractButton::clicked, this, [this] { m_controller.choose(); });
    column->addLayout(nameRow);

    auto* formRow = new QHBoxLayout;
    formRow->setSpacing(8);
    formRow->addWidget(m_count);
    m_selection->setText(QStringLiteral("Auswahl"));
    m_selection->setFont(kit::font(10));
    m_selection->setPopupMode(QToolButton::InstantPopup);
    m_selection->setAutoRaise(true);
    // The pull-down arrow in room of its own beside the title, not over its last letter.
    m_selection->setStyleSheet(QStringLiteral("QToolButton { color: white; padding: 0 13px 0 2px; border: none; }"
                                              " QToolButton::menu-indicator { subcontrol-origin: padding;"
                                              " subcontrol-position: center right; width: 8px; height: 8px; }"));
    m_selection->setMenu(darkMenu(m_selection));
    formRow->addWidget(m_selection);
    formRow->addStretch(1);
    formRow->addWidget(m_cancel);
    formRow->addWidget(m_save);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_controller.clear(); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_controller.save(); });
    column->addLayout(formRow);

    // The room above and below the introduction belongs to it and goes with it.
    m_intro->setWordWrap(true);
    auto* introBox = new QWidget(this);
    auto* introLayout = new QVBoxLayout(introBox);
    introLayout->setContentsMargins(0, 15, 0, 15);
    introLayout->addWidget(m_intro);
    column->addWidget(introBox);
    column->addWidget(m_list, 1);

    connect(&store, &Productivity::workspaceDraftChanged, this, &WorkspacesPane::refreshForm);
    connect(&store, &Productivity::workspacePathsChanged, this, &WorkspacesPane::refreshForm);
    connect(&store, &Productivity::workspaceEditingIDChanged, this, &WorkspacesPane::refreshForm);
    connect(&store, &Productivity::presetsChanged, this, &WorkspacesPane::refreshList);
    refreshForm();
    refreshList();
}

QAbstractButton* WorkspacesPane::startButton(int row) const
{
    QWidget* w = m_list->rowAt(row);
    return w ? w->findChild<kit::TextButton*>() : nullptr;
}

QToolButton* WorkspacesPane::rowMenu(int row) const
{
    QWidget* w = m_list->rowAt(row);
    return w ? w->findChild<QToolButton*>() : nullptr;
}

QStringList WorkspacesPane::rowTexts(int row, bool asDrawn) const
{
    QStringList out;
    if (QWidget* w = m_list->rowAt(row)) {
        // No meta-object of its own, so not findChildren<OneLine*>, which would match any widget.
        for (const QWidget* child : w->findChildren<QWidget*>()) {
            if (const auto* line = dynamic_cast<const OneLine*>(child))
                out << (asDrawn ? line->shown() : line->text());
        }
    }
    return out;
}

void WorkspacesPane::refreshForm()
{
    // Only a text from outside is put in, so typing keeps its cursor.
    if (m_name->text() != m_store.workspaceDraft())
        m_name->setText(m_store.workspaceDraft());
    const QList<QUrl> urls = m_store.workspacePaths();
    m_count->setText(workspaces::countText(urls.size()));
    QMenu* menu = m_selection->menu();
    menu->clear();
    for (const QUrl& url : urls) {
        connect(menu->addAction(workspaces::removeItemText(url)), &QAction::triggered, this,
            [this, url] { m_controller.removeItem(url); });
    }
    m_selection->setVisible(!urls.isEmpty());
    m_cancel->setVisible(m_controller.editing());
    m_save->setEnabled(workspaces::canSave(m_store.workspaceDraft(), urls));
}

void WorkspacesPane::refreshList()
{
    const QList<WorkspacePreset> list = m_store.presets();
    m_intro->parentWidget()->setVisible(list.isEmpty());
    m_list->reset(int(list.size()), [this, list](int i) { return row(list[i]); });
}

QWidget* WorkspacesPane::row(const WorkspacePreset& preset)
{
    auto* ground = new kit::Card(nullptr, 10);
    auto* layout = new QHBoxLayout(ground);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* icon = new QLabel(ground);
    icon->setPixmap(kit::symbolPixmap(QStringLiteral("square.stack.3d.up"), kit::accent(), 16, devicePixelRatioF()));
    icon->setFixedSize(16, 16);
    layout->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new OneLine(preset.name, 12, QFont::Medium, Qt::white, ground));
    texts->addWidget(new OneLine(workspaces::subtitle(preset.paths), 9, QFont::Normal, kit::grey(), ground));
    layout->addLayout(texts, 1);

    auto* start = textButton(QStringLiteral("Starten"), kit::accent(), ground);
    connect(start, &QAbstractButton::clicked, this, [this, preset] { m_controller.launch(preset); });
    layout->addWidget(start);

    // Painted by the kit: Qt's own tool button turns into a light square on hover.
    auto* more = new kit::SymbolButton(QStringLiteral("ellipsis"), QString(), ground);
    more->setSymbol(QStringLiteral("ellipsis"), kit::white(0.75));
    more->setPopupMode(QToolButton::InstantPopup);
    more->setFixedWidth(18);
    more->setAccessibleName(QStringLiteral("Mehr"));
    QMenu* menu = darkMenu(more);
    connect(menu->addAction(QStringLiteral("Bearbeiten")), &QAction::triggered, this,
        [this, preset] { m_controller.edit(preset); });
    const QUuid id = preset.id;
    connect(menu->addAction(QStringLiteral("Entfernen")), &QAction::triggered, this,
        [this, id] { m_controller.remove(id); });
    more->setMenu(menu);
    layout->addWidget(more);
    return ground;
}

} // namespace kestrum
