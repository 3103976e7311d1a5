// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clip.h"
#include "productivity/ClipKind.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TextButton.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace kestrum {

class Model;
class RootView;
namespace kit {
class Capsule;
class LazyList;
class SymbolButton;
class TextButton;
} // namespace kit

namespace history {

// The pinned texts first (a pin without its entry as a clip of its own, dated `now`), then the
// rest of the history, newest first; kept when they contain the search text (any case) and pass
// the filter.
QList<Clip> visibleClips(
    const QList<Clip>& clips, const QStringList& pins, const QString& search, ClipKind filter, const QDateTime& now);
QString recordingSymbol(bool recording);

} // namespace history

// The clipboard history: search, pause, clear, the kind filters and the list of copies.
class HistoryPage : public QWidget {
    Q_OBJECT

public:
    static const QString kEmptyTitle;
    static const QString kEmptySubtitle;

    HistoryPage(Model& model, RootView& root, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    kit::SymbolButton* recordingButton() const { return m_recording; }
    kit::TextButton* clearButton() const { return m_clear; }
    QLabel* errorLabel() const { return m_error; }
    QList<kit::Capsule*> chips() const { return m_chips; }
    kit::LazyList* list() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    const QList<Clip>& shown() const { return m_shown; }

private:
    void refresh();
    void refreshChips();
    QWidget* row(const Clip& clip, bool pinned);

    Model& m_model;
    RootView& m_root;
    QLineEdit* m_search;
    kit::SymbolButton* m_recording;
    kit::TextButton* m_clear;
    QLabel* m_error;
    QList<kit::Capsule*> m_chips;
    kit::LazyList* m_list;
    QWidget* m_empty;
    QList<Clip> m_shown;
};

} // namespace kestrum
