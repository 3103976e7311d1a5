// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/SymbolButton.h"
#include "ui/kit/TextButton.h"

#include <QWidget>

class QLabel;

namespace kestrum {

class Model;
class SongArtwork;
namespace kit {
class ElidedLabel;
class SymbolButton;
class TextButton;
} // namespace kit

// The compact overview of mini mode: the song, a one-line status, and focus, search and expand.
class MiniView : public QWidget {
    Q_OBJECT

public:
    static QString title(const QString& song, const QString& mediaApp);
    static QString status(bool hasBattery, qint64 battery, bool microphone);

    explicit MiniView(Model& model, QWidget* parent = nullptr);
    SongArtwork* artwork() const { return m_artwork; }
    kit::ElidedLabel* titleLabel() const { return m_title; }
    QLabel* statusLabel() const { return m_status; }
    kit::TextButton* focusButton() const { return m_focus; }
    kit::SymbolButton* searchButton() const { return m_search; }
    kit::SymbolButton* expandButton() const { return m_expand; }

private:
    void refresh();

    Model& m_model;
    SongArtwork* m_artwork;
    kit::ElidedLabel* m_title;
    QLabel* m_status;
    kit::TextButton* m_focus;
    kit::SymbolButton* m_search;
    kit::SymbolButton* m_expand;
};

} // namespace kestrum
