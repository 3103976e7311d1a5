// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/CommandsPage.h"

#include "core/MenuCommands.h"
#include "core/TextSearch.h"
#include "interface/EmptyState.h"
#include "interface/RootView.h"
#include "model/Model.h"
#include "setup/ui/PermissionRefresh.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrum {

const QString CommandsPage::kHintTitle = QStringLiteral("Bedienungshilfen erlauben");
const QString CommandsPage::kHintSubtitle = QStringLiteral(
    "Datenschutz & Sicherheit → Bedienungshilfen → Kestrum. Ein eingeschalteter Eintrag kann noch zu einer älteren "
    "App-Kopie gehören. Aktuelle App erneut hinzufügen, falls der Neustart nicht hilft.");
const QString CommandsPage::kEmptyTitle = QStringLiteral("Noch keine Menübefehle gefunden.");

namespace commands {

View viewFor(bool trusted, bool empty)
{
    return !trusted && empty ? View::accessibilityHint : View::list;
}

QString headerText(bool loading, const QString& status)
{
    return loading ? QStringLiteral("Wird gelesen …") : status;
}

QList<CommandItem> matching(const QList<CommandItem>& items, const QString& search)
{
    const TextSearch find(search);
    QList<CommandItem> out;
    for (const CommandItem& item : items) {
        if (find.in(item.name))
            out.append(item);
    }
    return out;
}

QString rowHelp(bool enabled)
{
    return enabled ? QStringLiteral("Befehl in der ursprünglichen App ausführen")
                   : QStringLiteral("In der App derzeit nicht verfügbar");
}

} // namespace commands

namespace {

// A row: the command's name and, at the right, its keys in the accent colour; then a divider.
class CommandRow : public QAbstractButton {
public:
    CommandRow(const CommandItem& item, QWidget* parent)
        : QAbstractButton(parent)
        , m_item(item)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        kit::setHelp(this, commands::rowHelp(item.enabled));
        setAccessibleName(item.name);
        // The help text is the tooltip; a screen reader hears the keys, as the row shows them.
        setAccessibleDescription(item.keys);
        setFixedHeight(kit::font(12).pixelSize() + 21);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(m_item.enabled ? 1.0 : 0.4);
        if (underMouse() && isEnabled())
            p.fillRect(rect().adjusted(0, 0, 0, -1), kit::white(0.04));
        const QRect text = rect().adjusted(0, 10, 0, -11);
        p.setFont(kit::font(11));
        p.setPen(Qt::white);
        const QFontMetrics names(kit::font(11));
        QFont keysFont = kit::font(12, QFont::Medium);
        keysFont.setStyleHint(QFont::Monospace);
        const QFontMetrics keys(keysFont);
        const int keysWidth = keys.horizontalAdvance(m_item.keys);
        p.drawText(text.adjusted(0, 0, -keysWidth - 12, 0), Qt::AlignLeft | Qt::AlignVCenter,
            names.elidedText(m_item.name, Qt::ElideRight, text.width() - keysWidth - 12));
        p.setFont(keysFont);
        p.setPen(kit::accent());
        p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, m_item.keys);
        p.setOpacity(0.3);
        p.fillRect(QRect(0, height() - 1, width(), 1), kit::white(0.5));
    }

private:
    CommandItem m_item;
};

} // namespace

CommandsPage::CommandsPage(Model& model, RootView& root, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_root(root)
    , m_header(kit::plainLabel(QString(), 10, QFont::Normal, kit::grey(), this))
    , m_reload(new kit::TextButton(QStringLiteral("Erneut laden"), 11, this))
    , m_hint(new QWidget(this))
    , m_listView(new QWidget(this))
    , m_search(new QLineEdit(m_listView))
    , m_empty(new QWidget(m_listView))
    , m_list(new kit::LazyList(m_listView, 0))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    m_header->setWordWrap(true);
    m_header->setMaximumHeight(3 * m_header->fontMetrics().lineSpacing());
    m_header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_header, 1);
    m_reload->setColour(kit::accent());
    connect(m_reload, &QAbstractButton::clicked, this, [this] { m_model.readCommands(std::nullopt); });
    header->addWidget(m_reload, 0, Qt::AlignTop);
    column->addLayout(header);

    // Without trust the ways to grant it.
    auto* hintColumn = new QVBoxLayout(m_hint);
    hintColumn->setContentsMargins(0, 0, 0, 0);
    hintColumn->setSpacing(10);
    hintColumn->addWidget(kestrum::emptyState(QStringLiteral("hand.raised"), kHintTitle, kHintSubtitle, m_hint));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_grant = new kit::PushButton(QStringLiteral("Berechtigung öffnen"), 11, m_hint);
    m_reveal = new kit::PushButton(QStringLiteral("App im Finder zeigen"), 11, m_hint);
    for (kit::PushButton* button : {m_grant, m_reveal}) {
        button->setTint(kit::accent());
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    connect(m_grant, &QAbstractButton::clicked, &m_model, &Model::accessibility);
    connect(m_reveal, &QAbstractButton::clicked, &m_model, &Model::revealCurrentApp);
    hintColumn->addLayout(buttons);
    m_permissionRefresh = new PermissionRefresh(m_model, m_model.permissions(), m_hint);
    hintColumn->addWidget(m_permissionRefresh);
    hintColumn->addStretch(1);
    column->addWidget(m_hint, 1);

    auto* listColumn = new QVBoxLayout(m_listView);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(10);
    m_search->setPlaceholderText(QStringLiteral("Befehl suchen …"));
    kit::styleTextField(m_search);
    m_search->setAccessibleName(QStringLiteral("Befehl suchen"));
    m_search->setFont(kit::font(11));
    m_search->setClearButtonEnabled(true);
    if (!m_root.search().isEmpty())
        m_search->setText(m_root.search());
    // Every change of the text, typed or set by assistive input; the write-back below is equal.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_root.search())
            m_root.setSearch(text);
    });
    listColumn->addWidget(m_search);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(m_empty);
    listColumn->addWidget(m_list, 1);
    // Down from the search goes to the first match.
    m_list->setEntry(m_search);
    column->addWidget(m_listView, 1);

    connect(&m_root, &RootView::searchChanged, this, [this] {
        if (m_search->text() != m_root.search())
            m_search->setText(m_root.search());
        refreshRows();
    });
    for (auto signal : {&MenuCommands::commandsChanged, &MenuCommands::statusChanged, &MenuCommands::loadingChanged,
             &MenuCommands::executingChanged})
        connect(&m_model.menuCommands(), signal, this, &CommandsPage::refresh);
    connect(&m_model, &Model::trustedChanged, this, &CommandsPage::refresh);
    refresh();
}

void CommandsPage::refresh()
{
    const MenuCommands& menu = m_model.menuCommands();
    m_header->setText(commands::headerText(menu.loading(), menu.status()));
    m_reload->setEnabled(!menu.loading());
    const bool hint
        = commands::viewFor(m_model.trusted(), menu.commands().isEmpty()) == commands::View::accessibilityHint;
    m_hint->setVisible(hint);
    m_listView->setVisible(!hint);
    const bool empty = menu.commands().isEmpty();
    m_empty->setVisible(empty);
    if (empty) {
        // The subtitle is the live status; the block is small, so it is built anew.
        QLayout* layout = m_empty->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        layout->addWidget(kestrum::emptyState(QStringLiteral("command"), kEmptyTitle, menu.status(), m_empty));
    }
    refreshRows();
}

void CommandsPage::refreshRows()
{
    m_shown = commands::matching(m_model.menuCommands().commands(), m_root.search());
    const QList<CommandItem> shown = m_shown;
    m_list->reset(int(shown.size()), [this, shown](int i) { return row(shown[i]); });
}

QWidget* CommandsPage::row(const CommandItem& item)
{
    auto* button = new CommandRow(item, nullptr);
    button->setEnabled(item.enabled && !m_model.menuCommands().executing());
    connect(button, &QAbstractButton::clicked, this, [this, item] { m_model.executeCommand(item); });
    return button;
}

} // namespace kestrum
