// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Preferences.h"
#include "ui/kit/Card.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TextButton.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace kestrum {

class Model;
class MusicCard;
namespace kit {
class SymbolButton;
class TextButton;
} // namespace kit

// What the overview's cards say; pure, so the tables can be checked without drawing.
namespace home {

QString micSymbol(bool muted);
QColor micColour(bool inUse);
// Muting wins over use.
QString micLine(bool muted, bool inUse);
QString cameraLine(bool inUse);
QString powerLine(bool hasBattery, qint64 battery);
QString powerDetail(const QStringList& devices, bool charging);

inline constexpr std::array<int, 5> kPresetMinutes = {5, 15, 30, 45, 60};
QString presetLabel(int minutes);
bool presetHighlighted(qint64 duration, int minutes);
// The reset keeps the whole minutes of the length.
qint64 resetMinutes(qint64 duration);
// Elapsed over total, as the bar shows it: the total is at least 1 and the value stays inside.
std::pair<qint64, qint64> progress(qint64 duration, qint64 seconds);
QString focusState(bool running);

} // namespace home

// The focus timer's tile: time, start and pause, reset, progress and five lengths.
class FocusCard : public kit::Card {
    Q_OBJECT

public:
    explicit FocusCard(Model& model, QWidget* parent = nullptr);
    kit::SymbolButton* playButton() const { return m_play; }
    kit::SymbolButton* resetButton() const { return m_reset; }
    QList<kit::TextButton*> presets() const { return m_presets; }
    QLabel* timeLabel() const { return m_time; }
    QLabel* stateLabel() const { return m_state; }
    QProgressBar* progressBar() const { return m_progress; }

private:
    void refresh();

    Model& m_model;
    QLabel* m_time;
    QLabel* m_state;
    QProgressBar* m_progress;
    kit::SymbolButton* m_play;
    kit::SymbolButton* m_reset;
    QList<kit::TextButton*> m_presets;
};

// The overview: the music and focus cards, then the hardware and power cards.
class HomePage : public QWidget {
    Q_OBJECT

public:
    explicit HomePage(Model& model, QWidget* parent = nullptr);
    FocusCard* focusCard() const { return m_focus; }
    kit::SymbolButton* muteButton() const { return m_mute; }
    QLabel* micLabel() const { return m_micLine; }
    QLabel* cameraLabel() const { return m_cameraLine; }
    QLabel* powerLabel() const { return m_powerLine; }
    QLabel* powerDetailLabel() const { return m_powerDetail; }
    // The music and focus cards side by side, or one above the other in the tall layout.
    bool stacked() const;

private:
    void arrange();
    void refreshHardware();
    void refreshPower();

    Model& m_model;
    QBoxLayout* m_top;
    MusicCard* m_music;
    FocusCard* m_focus;
    QLabel* m_micSymbol;
    QLabel* m_micLine;
    QLabel* m_cameraLine;
    kit::SymbolButton* m_mute;
    QLabel* m_batterySymbol;
    QLabel* m_powerLine;
    QLabel* m_powerDetail;
};

} // namespace kestrum
