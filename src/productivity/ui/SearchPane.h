// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/LazyList.h"
#include "ui/kit/SegmentedControl.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace kestrum {

class DeviceSearch;
class Model;
namespace kit {
class LazyList;
class SegmentedControl;
} // namespace kit

// Search over the installed applications and the files of the index; a hit opens, goes to the
// shelf or is shown in its folder. Everything starts afresh each time the page is shown.
class SearchPane : public QWidget {
    Q_OBJECT

public:
    static const QString kOpenFailed;
    static const QString kAddedToShelf;

    explicit SearchPane(Model& model, QWidget* parent = nullptr);

    DeviceSearch& store() const { return *m_search; }
    QLineEdit* field() const { return m_field; }
    kit::SegmentedControl* scopes() const { return m_scopes; }
    QString scope() const;
    QWidget* spinner() const { return m_spinner; }
    kit::LazyList* list() const { return m_list; }
    QLabel* statusLabel() const { return m_status; }
    // The store's results narrowed by the scope.
    QList<QUrl> filtered() const;
    // Opens a hit with its default application; the panel closes once that worked.
    void open(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QWidget* row(const QUrl& url);

    Model& m_model;
    DeviceSearch* m_search;
    QLineEdit* m_field;
    QWidget* m_spinner;
    kit::SegmentedControl* m_scopes;
    kit::LazyList* m_list;
    QLabel* m_status;
    bool m_focused = false;
};

} // namespace kestrum
