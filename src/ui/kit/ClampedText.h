// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFont;

namespace kestrum::kit {

// Text of lines broken as ClampedText breaks them (line separators for new lines), at most
// maxLines of them, the last ending in an ellipsis when text is left over.
QStringList clampedLines(const QString& text, const QFont& font, int maxLines, int width);

// Plain text in at most a number of lines, wrapped at words or, for a long word, anywhere; the
// last line ends in an ellipsis when text is left over. For outside data of any length.
class ClampedText : public QWidget {
    Q_OBJECT

public:
    ClampedText(const QString& text, int points, int maxLines, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColour(const QColor& colour);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines as drawn at a width.
    QStringList lines(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_maxLines;
    QColor m_colour = Qt::white;
};

} // namespace kestrum::kit
