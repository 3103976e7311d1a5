// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace kestrum {

class ArtworkStore;

// The square cover of the current track, or a note on the accent colour while there is none;
// rounded at a fifth of its edge.
class SongArtwork : public QWidget {
    Q_OBJECT

public:
    static QString accessibleLabel(bool hasImage);

    // `size`: the edge, in points.
    SongArtwork(ArtworkStore& store, double size, QWidget* parent = nullptr);
    double edge() const { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ArtworkStore& m_store;
    double m_size;
};

} // namespace kestrum
