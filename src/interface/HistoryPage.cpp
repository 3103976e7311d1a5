// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/HistoryPage.h"

#include "core/ClipboardHistory.h"
#include "core/TextSearch.h"
#include "interface/EmptyState.h"
#include "interface/RootView.h"
#include "model/Model.h"
#include "productivity/Productivity.h"
#include "ui/kit/ArrowKeys.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/Card.h"
#include "ui/kit/ClampedTextButton.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStringMatcher>
#include <QVBoxLayout>

namespace kestrum {

const QString HistoryPage::kEmptyTitle = QStringLiteral("Keine passenden Einträge.");
const QString HistoryPage::kEmptySubtitle
    = QStringLiteral("Alle erfassten Kopien bleiben lokal gespeichert, bis du sie löschst.");

namespace history {

QList<Clip> visibleClips(
    const QList<Clip>& clips, const QStringList& pins, const QString& search, ClipKind filter, const QDateTime& now)
{
    // Pins are few: a length check rejects almost every text before any comparison.
    const auto isPinned = [&pins](const QString& text) {
        for (const QString& pin : pins) {
            if (pin.size() == text.size() && pin == text)
                return true;
        }
        return false;
    };
    const TextSearch find(search);
    const auto keep = [&](const QString& text, bool pinned) { return find.in(text) && matches(filter, text, pinned); };
    QList<Clip> out;
    for (const QString& pin : pins) {
        if (!keep(pin, true))
            continue;
        const auto found = std::find_if(
            clips.begin(), clips.end(), [&pin](const Clip& c) { return c.text.size() == pin.size() && c.text == pin; });
        out.append(found != clips.end() ? *found : Clip{QUuid::createUuid(), pin, now});
    }
    out.reserve(out.size() + clips.size());
    for (const Clip& clip : clips) {
        if (keep(clip.text, false) && !isPinned(clip.text))
            out.append(clip);
    }
    return out;
}

QString recordingSymbol(bool recording)
{
    return recording ? QStringLiteral("pause.circle") : QStringLiteral("play.circle");
}

} // namespace history

HistoryPage::HistoryPage(Model& model, RootView& root, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_root(root)
    , m_search(new QLineEdit(this))
    , m_recording(new kit::SymbolButton(QString(), QStringLiteral("Erfassung pausieren oder fortsetzen"), this))
    , m_clear(new kit::TextButton(QStringLiteral("Leeren"), 11, this))
    , m_error(kit::plainLabel(QString(), 10, QFont::Normal, kit::orange(), this))
    , m_list(new kit::LazyList(this, 5))
    , m_empty(new QWidget(this))
{
    // The empty state sits at the top of the room the list would take.
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(
        kestrum::emptyState(QStringLiteral("doc.on.clipboard"), kEmptyTitle, kEmptySubtitle, m_empty));
    emptyColumn->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_search->setPlaceholderText(QStringLiteral("Im Verlauf suchen …"));
    m_search->setFont(kit::font(11));
    m_search->setClearButtonEnabled(true);
    kit::styleTextField(m_search);
    m_search->setAccessibleName(QStringLiteral("Im Verlauf suchen"));
    if (!m_root.search().isEmpty())
        m_search->setText(m_root.search());
    header->addWidget(m_search, 1);
    // Every change of the text, typed or set by assistive input; the write-back below is equal.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_root.search())
            m_root.setSearch(text);
    });
    connect(&m_root, &RootView::searchChanged, this, [this] {
        if (m_search->text() != m_root.search())
            m_search->setText(m_root.search());
        refresh();
    });
    header->addWidget(m_recording);
    connect(m_recording, &QAbstractButton::clicked, this,
        [this] { m_model.clipboardHistory().setRecording(!m_model.clipboardHistory().recording()); });
    m_clear->setColour(Qt::white);
    kit::setHelp(m_clear, QStringLiteral("Gesamten lokal gespeicherten Verlauf einschließlich Favoriten leeren"));
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_model.clearHistory(); });
    header->addWidget(m_clear);
    column->addLayout(header);

    m_error->setWordWrap(true);
    column->addWidget(m_error);

    auto* chips = new QGridLayout;
    chips->setSpacing(5);
    for (int i = 0; i < int(kAllClipKinds.size()); ++i) {
        const ClipKind kind = kAllClipKinds[size_t(i)];
        auto* chip = new kit::Capsule(rawValue(kind), this);
        chip->setRadius(7);
        chip->setCheckable(true);
        chip->setCheckedValue(QStringLiteral("Ausgewählt"));
        chip->setAccessibleName(QStringLiteral("Filter: ") + rawValue(kind));
        chip->setFixedHeight(26);
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(chip, &QAbstractButton::clicked, this, [this, kind] { m_root.setClipFilter(kind); });
        chips->addWidget(chip, i / 5, i % 5);
        m_chips.append(chip);
    }
    for (int c = 0; c < 5; ++c)
        chips->setColumnStretch(c, 1);
    new kit::ArrowKeys(QList<QWidget*>(m_chips.begin(), m_chips.end()), 5, this);
    column->addLayout(chips);
    column->addWidget(m_empty, 1);
    column->addWidget(m_list, 1);
    // Down from the search goes to the first match.
    m_list->setEntry(m_search);

    connect(&m_root, &RootView::clipFilterChanged, this, [this] {
        refreshChips();
        refresh();
    });
    connect(&m_model.clipboardHistory(), &ClipboardHistory::clipsChanged, this, &HistoryPage::refresh);
    connect(&m_model.productivity(), &Productivity::pinsChanged, this, &HistoryPage::refresh);
    const auto recording = [this] {
        m_recording->setSymbol(history::recordingSymbol(m_model.clipboardHistory().recording()), kit::white(0.85));
    };
    connect(&m_model.clipboardHistory(), &ClipboardHistory::recordingChanged, this, recording);
    const auto error = [this] {
        m_error->setText(m_model.clipboardHistory().storageError());
        m_error->setVisible(!m_model.clipboardHistory().storageError().isEmpty());
    };
    connect(&m_model.clipboardHistory(), &ClipboardHistory::storageErrorChanged, this, error);
    recording();
    error();
    refreshChips();
    refresh();
}

void HistoryPage::refreshChips()
{
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(kAllClipKinds[size_t(i)] == m_root.clipFilter());
}

void HistoryPage::refresh()
{
    const QStringList& pins = m_model.productivity().pins();
    m_shown = history::visibleClips(
        m_model.clipboardHistory().clips(), pins, m_root.search(), m_root.clipFilter(), m_model.platform().clock.now());
    m_empty->setVisible(m_shown.isEmpty());
    m_list->setVisible(!m_shown.isEmpty());
    const QSet<QString> pinned(pins.begin(), pins.end());
    const QList<Clip> shown = m_shown;
    m_list->reset(
        int(shown.size()), [this, shown, pinned](int i) { return row(shown[i], pinned.contains(shown[i].text)); },
        [shown](int i) { return shown[i].text; });
}

QWidget* HistoryPage::row(const Clip& clip, bool pinned)
{
    auto* ground = new kit::Card(nullptr, 9, 0.045, 0.07);
    auto* row = new QHBoxLayout(ground);
    row->setContentsMargins(9, 9, 9, 9);
    row->setSpacing(6);
    row->setAlignment(Qt::AlignTop);

    // The copy button: the text and, under it, its kind.
    auto* copy = new kit::ClampedTextButton(clip.text, 11, 3, ground);
    copy->column()->addWidget(kit::plainLabel(rawValue(classify(clip.text)), 9, QFont::Normal, kit::accent(), copy));
    const QString text = clip.text;
    connect(copy, &QAbstractButton::clicked, this, [this, text] { m_model.copyBack(text); });
    row->addWidget(copy, 1, Qt::AlignTop);

    auto* pin = new kit::SymbolButton(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
        QStringLiteral("Favorit umschalten · wird lokal gespeichert"), ground);
    pin->setSymbol(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"), pinned ? kit::accent() : kit::grey());
    pin->setToggle(pinned);
    connect(pin, &QAbstractButton::clicked, this, [this, text] { m_model.productivity().togglePin(text); });
    row->addWidget(pin, 0, Qt::AlignTop);

    auto* trash
        = new kit::SymbolButton(QStringLiteral("trash"), QStringLiteral("Diesen Eintrag lokal löschen"), ground);
    trash->setSymbol(QStringLiteral("trash"), kit::grey());
    trash->setAccessibleName(QStringLiteral("Eintrag löschen"));
    const Clip target = clip;
    connect(trash, &QAbstractButton::clicked, this, [this, target] { m_model.deleteClip(target); });
    row->addWidget(trash, 0, Qt::AlignTop);
    return ground;
}

} // namespace kestrum
