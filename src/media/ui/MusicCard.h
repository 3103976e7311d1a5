// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSnapshot.h"
#include "ui/kit/Card.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TextButton.h"

#include <QList>

#include <optional>
#include <utility>

class QLabel;
class QSlider;

namespace kestrum {

class Model;
class SongArtwork;

// What the music card shows and allows; pure, so the tables can be checked without drawing.
namespace music {

// The player in capitals, or both names while there is none.
QString playerText(const QString& mediaApp);
// A reading with a track length.
bool hasDuration(const std::optional<MediaSnapshot>& media);
// The slider spans 0 ... the track length, and at least 0 ... 1.
double sliderMaximum(const std::optional<MediaSnapshot>& media);
// Elapsed and total time; "–:––" for both without a track length.
std::pair<QString, QString> timeTexts(const std::optional<MediaSnapshot>& media, double elapsed);
// The control row is off while the feature is on but no player is current.
bool controlsEnabled(bool mediaEnabled, const QString& mediaApp);

enum class Transport { seek, previous, playPause, next };

// One of the seven transport buttons, in the order of the row.
struct TransportButton {
    const char* symbol; // the play/pause button shows kit::playSymbol() instead
    bool highlighted;
    Transport kind;
    double offset; // seconds, for seeks
    const char* help;
};
inline constexpr TransportButton kTransport[] = {
    {"gobackward.30", false, Transport::seek, -30.0, "30 Sekunden zurück"},
    {"gobackward.10", false, Transport::seek, -10.0, "10 Sekunden zurück"},
    {"backward.end.fill", false, Transport::previous, 0.0, "Voriger Titel"},
    {"play.fill", true, Transport::playPause, 0.0, "Wiedergabe / Pause"},
    {"forward.end.fill", false, Transport::next, 0.0, "Nächster Titel"},
    {"goforward.10", false, Transport::seek, 10.0, "10 Sekunden vor"},
    {"goforward.30", false, Transport::seek, 30.0, "30 Sekunden vor"},
};

// The slider's drag. While it lasts, the heartbeat no longer moves the thumb; the seek goes out
// when it ends, and only if the track is still the one it began on.
struct Scrub {
    bool scrubbing = false;
    double position = 0.0;
    QString track;

    void begin(double songPosition, const std::optional<MediaSnapshot>& media);
    // A new slider value: the seek target when it came without a drag, else nothing.
    std::optional<double> move(double value);
    // The seek target when the drag ends on the track it began on, else nothing.
    std::optional<double> end(const std::optional<MediaSnapshot>& media);
    double elapsed(double songPosition) const { return scrubbing ? position : songPosition; }
};

} // namespace music

// The now-playing card of the home page: player, track with cover, position and transport.
class MusicCard : public kit::Card {
    Q_OBJECT

public:
    explicit MusicCard(Model& model, QWidget* parent = nullptr);

    QLabel* playerLabel() const { return m_player; }
    QLabel* songLabel() const { return m_song; }
    QLabel* artistLabel() const { return m_artist; }
    SongArtwork* artwork() const { return m_artwork; }
    QSlider* slider() const { return m_slider; }
    QLabel* elapsedLabel() const { return m_elapsed; }
    QLabel* totalLabel() const { return m_total; }
    QWidget* controlRow() const { return m_controls; }
    kit::TextButton* connectButton() const { return m_connect; }
    const QList<kit::SymbolButton*>& transportButtons() const { return m_transport; }
    const music::Scrub& scrub() const { return m_scrub; }

private:
    void refresh();
    void refreshPosition();
    void press(const music::TransportButton& button);

    Model& m_model;
    music::Scrub m_scrub;
    QLabel* m_player;
    SongArtwork* m_artwork;
    QLabel* m_song;
    QLabel* m_artist;
    QSlider* m_slider;
    QLabel* m_elapsed;
    QLabel* m_total;
    QWidget* m_controls;
    QWidget* m_connectRow;
    QWidget* m_transportRow;
    kit::TextButton* m_connect;
    QList<kit::SymbolButton*> m_transport;
};

} // namespace kestrum
