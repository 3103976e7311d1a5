// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>

namespace kestrum::kit {

// A borderless button that shows only a tinted symbol; its help text is its accessible name.
class SymbolButton : public QToolButton {
    Q_OBJECT

public:
    SymbolButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const QColor& tint);
    void setSymbolSize(int points);
    // A filled circle behind the symbol, as on a primary action.
    void setDisc(const QColor& colour);
    const QString& symbolName() const { return m_symbol; }
    const QColor& tint() const { return m_tint; }
    // A button that stands for an on/off state of its own (a pin): a screen reader hears it as a
    // check box, checked while `on`. A click changes nothing itself; its owner sets the state.
    void setToggle(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    QString m_symbol;
    QColor m_tint = QColor(255, 255, 255, 217);
    QColor m_disc;
    int m_symbolSize = 14;
};

} // namespace kestrum::kit
