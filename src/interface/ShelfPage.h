// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/LazyList.h"
#include "ui/kit/TextButton.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QAbstractButton;
class QMimeData;

namespace kestrum {

class Model;
namespace kit {
class LazyList;
class TextButton;
} // namespace kit

namespace shelf {

QString filesHeader(qsizetype count);
// The name a favourite goes by: its desktop entry's name in the user's language, else its file
// name without the extension.
QString appName(const QUrl& app);

} // namespace shelf

// The shelf: favourite apps that start with one click, and files put aside to reveal, share,
// drag out or remove.
class ShelfPage : public QWidget {
    Q_OBJECT

public:
    static const QString kEmptyTitle;
    static const QString kEmptySubtitle;

    explicit ShelfPage(Model& model, QWidget* parent = nullptr);

    QList<QAbstractButton*> appTiles() const { return m_tiles; }
    QAbstractButton* addTile() const { return m_addTile; }
    kit::TextButton* addFilesButton() const { return m_addFiles; }
    kit::TextButton* airDropAllButton() const { return m_airDropAll; }
    QLabel* filesHeaderLabel() const { return m_filesHeader; }
    kit::LazyList* list() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    // What a file row's drag carries.
    static QMimeData* dragData(const QUrl& file);

private:
    void refreshApps();
    void refreshFiles();
    QWidget* fileRow(const QUrl& file);

    Model& m_model;
    QHBoxLayout* m_appsRow;
    QList<QAbstractButton*> m_tiles;
    QAbstractButton* m_addTile;
    kit::TextButton* m_addApp;
    kit::TextButton* m_addFiles;
    kit::TextButton* m_airDropAll;
    QLabel* m_filesHeader;
    kit::LazyList* m_list;
    QWidget* m_empty;
};

} // namespace kestrum
