// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/ActivityPage.h"

#include "model/Model.h"
#include "ui/kit/Card.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrum {

const QString ActivityPage::kHint
    = QStringLiteral("macOS gibt Benachrichtigungen anderer Apps nicht über eine öffentliche Schnittstelle frei. "
                     "Hier siehst du Ereignisse dieser App.");

QString ActivityPage::timeText(const QDateTime& date, const QLocale& locale)
{
    return kit::hoursAndMinutes(date.toLocalTime().time(), locale);
}

namespace {

QWidget* noticeRow(const Notice& notice)
{
    auto* card = new kit::Card(nullptr, 12);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);

    auto* bell = new QLabel(card);
    bell->setPixmap(kit::symbolPixmap(QStringLiteral("bell.badge"), kit::accent(), 14, card->devicePixelRatioF()));
    bell->setAlignment(Qt::AlignTop);
    row->addWidget(bell, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* title = kit::plainLabel(notice.title, 12, QFont::Medium, Qt::white, card);
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel* detail = kit::plainLabel(notice.detail, 11, QFont::Normal, kit::grey(), card);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);

    QLabel* time = kit::plainLabel(ActivityPage::timeText(notice.date), 9, QFont::Normal, kit::grey(), card);
    row->addWidget(time, 0, Qt::AlignTop | Qt::AlignRight);
    return card;
}

} // namespace

ActivityPage::ActivityPage(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_list(new kit::LazyList(this, 8))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* hint = kit::plainLabel(kHint, 11, QFont::Normal, kit::grey(), this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addWidget(m_list, 1);
    connect(&m_model, &Model::noticesChanged, this, &ActivityPage::fill);
    fill();
}

void ActivityPage::fill()
{
    const QList<Notice> notices = m_model.notices();
    m_list->reset(int(notices.size()), [notices](int i) { return noticeRow(notices[i]); });
}

} // namespace kestrum
