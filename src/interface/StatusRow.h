// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Preferences.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

class QLabel;
class QTimer;

namespace kestrum {

class Model;

// The strip level with the notch: the weather on the left, a gap over the notch, and the
// focus time, the microphone dot, the clock and the battery on the right.
class StatusRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 38;

    static bool showsTimer(bool running, PanelLayout layout, bool mini);
    // "09:41 · 17.12." in a German locale: two-digit hour in the locale's hour cycle without a
    // day period, two-digit minute; day and month in the locale's order.
    static QString clockText(const QDateTime& date, const QLocale& locale);
    // The full date and the short time, for the tooltip and screen readers.
    static QString clockHelp(const QDateTime& date, const QLocale& locale);
    static QString micHelp(bool inUse);
    static QString micLabel(bool inUse);
    static QString batterySymbol(bool charging);
    static int gapWidth(double notchWidth) { return int(std::lround(notchWidth)) + 8; }

    explicit StatusRow(Model& model, QWidget* parent = nullptr);

    QLabel* timerLabel() const { return m_timer; }
    QWidget* micDot() const { return m_mic; }
    QLabel* clockLabel() const { return m_clock; }
    QLabel* batteryLabel() const { return m_battery; }
    QWidget* gap() const { return m_gap; }
    // Re-reads the clock, as each tick of its one-second timeline does.
    void tickClock();

private:
    void updateTimer();
    void updateMic();
    void updateBattery();

    Model& m_model;
    QWidget* m_weather;
    QWidget* m_gap;
    QLabel* m_timer;
    QWidget* m_mic;
    QLabel* m_clock;
    QLabel* m_battery;
    QTimer* m_clockTimer;
};

} // namespace kestrum
