// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace kestrum::kit {

// A button that is only its text, in a colour of its own; optionally with a symbol before it.
class TextButton : public QAbstractButton {
    Q_OBJECT

public:
    TextButton(const QString& text, int points, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    const QColor& colour() const { return m_colour; }
    void setSymbol(const QString& symbol);
    const QString& symbolName() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour = Qt::white;
    QString m_symbol;
};

} // namespace kestrum::kit
