// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/SearchPane.h"

#include "model/Model.h"
#include "platform/Desktop.h"
#include "productivity/DeviceSearch.h"
#include "ui/kit/Card.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrum {

const QString SearchPane::kOpenFailed = QStringLiteral("Element konnte nicht geöffnet werden.");
const QString SearchPane::kAddedToShelf = QStringLiteral("Zur Ablage hinzugefügt");

namespace {

// The open button of a hit: its icon, its name and the folder it lies in.
class HitButton : public QAbstractButton {
public:
    HitButton(const QIcon& icon, const QString& name, const QString& folder, QWidget* parent)
        : QAbstractButton(parent)
        , m_folder(folder)
    {
        setIcon(icon);
        setText(name);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(28);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        icon().paint(&p, QRect(0, (height() - 25) / 2, 25, 25));
        const int x = 25 + 8;
        const QFont name = kit::font(12, QFont::Medium);
        const QFont folder = kit::font(9);
        p.setFont(name);
        p.setPen(Qt::white);
        p.drawText(QRect(x, 0, width() - x, 15), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(name).elidedText(text(), Qt::ElideRight, width() - x));
        p.setFont(folder);
        p.setPen(kit::grey());
        p.drawText(QRect(x, 16, width() - x, 12), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(folder).elidedText(m_folder, Qt::ElideMiddle, width() - x));
    }

private:
    QString m_folder;
};

} // namespace

SearchPane::SearchPane(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_search(
          new DeviceSearch(model.platform().appCatalog, model.platform().fileIndex, model.platform().scheduler, this))
    , m_field(new QLineEdit)
    , m_spinner(nullptr)
    , m_scopes(new kit::SegmentedControl({kScopeAll, kScopeApps, kScopeFiles}, this))
    , m_list(new kit::LazyList(this, 5))
    , m_status(kit::plainLabel(QString(), 9, QFont::Normal, kit::grey(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);

    auto* searchRow = new kit::Card(this, 9, 0.06);
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(10, 10, 10, 10);
    auto* glass = new QLabel(searchRow);
    glass->setPixmap(kit::symbolPixmap(QStringLiteral("magnifyingglass"), kit::accent(), 14, devicePixelRatioF()));
    row->addWidget(glass);
    m_field->setParent(searchRow);
    m_field->setPlaceholderText(QStringLiteral("Programme oder Dateien suchen …"));
    m_field->setAccessibleName(QStringLiteral("Programme oder Dateien suchen"));
    m_field->setFrame(false);
    m_field->setFont(kit::font(12));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    row->addWidget(m_field, 1);
    m_spinner = new kit::Spinner(QStringLiteral("Suche läuft"), kit::white(0.7), searchRow);
    row->addWidget(m_spinner);
    column->addWidget(searchRow);
    // Every change of the text, typed or set by assistive input; the search never writes back.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { m_search->setText(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        const QList<QUrl> hits = filtered();
        if (!hits.isEmpty())
            open(hits.first());
    });

    m_scopes->setAccessibleName(QStringLiteral("Suchen nach"));
    column->addWidget(m_scopes);
    column->addWidget(m_list, 1);
    column->addWidget(m_status);

    connect(m_scopes, &kit::SegmentedControl::currentChanged, this, &SearchPane::refresh);
    connect(m_search, &DeviceSearch::resultsChanged, this, &SearchPane::refresh);
    const auto searching = [this] { m_spinner->setVisible(m_search->searching()); };
    connect(m_search, &DeviceSearch::searchingChanged, this, searching);
    const auto status = [this] { m_status->setText(m_search->status()); };
    connect(m_search, &DeviceSearch::statusChanged, this, status);
    searching();
    status();
    refresh();
}

QString SearchPane::scope() const
{
    static const QString scopes[] = {kScopeAll, kScopeApps, kScopeFiles};
    const int i = m_scopes->current();
    return i >= 0 && i < 3 ? scopes[i] : kScopeAll;
}

QList<QUrl> SearchPane::filtered() const
{
    return filterByScope(m_search->results(), scope());
}

void SearchPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Typing goes straight into the field each time the page is shown.
    if (!m_focused) {
        m_focused = true;
        m_field->setFocus();
    }
}

void SearchPane::open(const QUrl& url)
{
    QPointer<Model> model(&m_model);
    m_model.platform().desktop.open(url, [model](const DesktopResult& result) {
        if (!model)
            return;
        if (result.ok()) {
            if (model->close)
                model->close();
        } else {
            model->setMessage(kOpenFailed);
        }
    });
}

void SearchPane::refresh()
{
    const QList<QUrl> hits = filtered();
    m_list->reset(int(hits.size()), [this, hits](int i) { return row(hits[i]); });
}

QWidget* SearchPane::row(const QUrl& url)
{
    auto* ground = new kit::Card(nullptr, 9, 0.035);
    auto* row = new QHBoxLayout(ground);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(9);
    const QString path = url.toLocalFile();
    auto* hit = new HitButton(
        m_model.platform().desktop.icon(path), m_search->displayName(url), QFileInfo(path).absolutePath(), ground);
    connect(hit, &QAbstractButton::clicked, this, [this, url] { open(url); });
    row->addWidget(hit, 1);
    auto* add = new kit::SymbolButton(QStringLiteral("plus.circle"), QStringLiteral("Zur Ablage hinzufügen"), ground);
    connect(add, &QAbstractButton::clicked, this, [this, url] {
        m_model.addFiles({url});
        m_model.setMessage(kAddedToShelf);
    });
    row->addWidget(add);
    auto* reveal = new kit::SymbolButton(QStringLiteral("folder"), QStringLiteral("Im Finder zeigen"), ground);
    connect(reveal, &QAbstractButton::clicked, this, [this, url] { m_model.platform().desktop.reveal({url}); });
    row->addWidget(reveal);
    return ground;
}

} // namespace kestrum
