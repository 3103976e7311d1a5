#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLocale>
#include <QScrollArea>
#include <QString>
#include <QTime>
#include <QToolButton>

#include <functional>

class QLabel;
class QScrollBar;
class QSlider;
class QVBoxLayout;
class QButtonGroup;
class QTimer;

namespace kestrum::kit {

// The one highlight colour of every view.
const QColor& accent();
// The near-black ground of the panel, like a real notch.
const QColor& panelGround();
// Secondary text and quiet symbols.
const QColor& grey();
// Warnings and devices in use.
const QColor& orange();
// White at the given opacity (0…1), the panel's fills and soft foregrounds.
QColor white(double opacity);

// The system font at a size in points; a point is one device-independent pixel.
QFont font(int points, QFont::Weight weight = QFont::Normal);

// A time of day in the locale's short form, without seconds even where that form has them.
QString hoursAndMinutes(const QTime& time, const QLocale& locale);

// A label for data from outside: always plain text, never rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// The same in a font and colour of the kit.
QLabel* plainLabel(
    const QString& text, int points, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr);
void setLabelColour(QLabel* label, const QColor& colour);
// Tooltips are rich text in Qt; escape outside data before showing it there.
QString tooltipText(const QString& text);
// A help text: the tooltip and, for screen readers, the accessible name.
void setHelp(QWidget* widget, const QString& help);

// A slim vertical scroll bar that shows only its handle.
void styleScrollBar(QScrollBar* bar);

// Dark Fusion look on a widget tree, independent of the desktop theme.
void applyDarkStyle(QWidget* root);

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_tint = QColor(255, 255, 255, 217);
    QColor m_disc;
    int m_symbolSize = 14;
};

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

// A standard push button: its text, in a tint colour, on a rounded light ground.
class PushButton : public QAbstractButton {
    Q_OBJECT

public:
    PushButton(const QString& text, int points, QWidget* parent = nullptr);
    void setTint(const QColor& tint);
    const QColor& tint() const { return m_tint; }
    // A prominent button: filled with this colour instead of the light ground.
    void setFill(const QColor& fill);
    const QColor& fill() const { return m_fill; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint = Qt::white;
    QColor m_fill;
};

// One of the panel's tabs: a symbol and, when asked, its label, on a rounded ground that is
// the accent colour while selected. Checked mirrors "selected"; a click never toggles it.
class TabButton : public QAbstractButton {
    Q_OBJECT

public:
    TabButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return isChecked(); }
    void setLabelShown(bool shown);
    bool labelShown() const { return m_labelShown; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    QString m_symbol;
    bool m_labelShown = false;
};

// A small rounded tag, e.g. a filter chip; checkable chips fill with the accent when checked.
class Capsule : public QAbstractButton {
    Q_OBJECT

public:
    explicit Capsule(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Corners of this radius instead of round ends.
    void setRadius(int radius);
    // What a screen reader hears as the value of a checked capsule ("Ausgewählt").
    void setCheckedValue(const QString& value) { m_checkedValue = value; }
    QString accessibleValue() const { return isChecked() ? m_checkedValue : QString(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius = -1;
    QString m_checkedValue;
};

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

// A button whose label is a text of up to `lines` lines (ClampedText), taking the free width;
// more lines may follow in its column. Its accessible name is the text.
class ClampedTextButton : public QAbstractButton {
    Q_OBJECT

public:
    ClampedTextButton(const QString& text, int points, int lines, QWidget* parent = nullptr);
    // The column the text stands in, for lines under it.
    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent*) override { }

private:
    QVBoxLayout* m_column;
};

// A rounded panel of white at a low opacity (4 % unless told), the ground of rows, fields and
// tiles; with a hover opacity it lightens under the pointer.
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(QWidget* parent = nullptr, int radius = 12, double opacity = 0.04, double hoverOpacity = -1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius;
    double m_opacity;
    double m_hoverOpacity;
};

// An on/off switch in the accent colour; its label is its accessible name.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A choice of one of a few values, shown as the chosen one's text on a rounded ground with a
// small up-and-down chevron; a click lists the choices.
class Picker : public QComboBox {
    Q_OBJECT

public:
    explicit Picker(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A row of mutually exclusive segments.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& segments, QWidget* parent = nullptr);
    int current() const;
    // An index outside the segments leaves none selected.
    void setCurrent(int index);
    QAbstractButton* segment(int index) const;

Q_SIGNALS:
    void currentChanged(int index);

private:
    QButtonGroup* m_group;
};

// A pop-up menu of choices: the chosen one on a rounded light ground with a chevron; a click
// lists them all.
class PopUpButton : public QComboBox {
    Q_OBJECT

public:
    PopUpButton(const QStringList& choices, int points, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A titled slider with its value written beside it.
class SliderRow : public QWidget {
    Q_OBJECT

public:
    SliderRow(const QString& title, int minimum, int maximum, QWidget* parent = nullptr);
    QSlider* slider() const { return m_slider; }
    // Writes the value text; the default shows the plain number.
    void setValueText(std::function<QString(int)> text);
    int value() const;
    void setValue(int value);
    // The title in a column of this width; the value centred in one of its own.
    void setTitleWidth(int width);
    void setValueWidth(int width);
    // Writes a text for a value that sits between the slider's positions.
    void showText(const QString& text);
    QLabel* valueLabel() const { return m_value; }

Q_SIGNALS:
    void valueChanged(int value);

private:
    void showValue(int value);

    QSlider* m_slider;
    QLabel* m_value;
    QLabel* m_title;
    std::function<QString(int)> m_text;
};

// A small turning arc while something runs; it turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT

public:
    Spinner(const QString& accessibleName, const QColor& colour, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* m_timer;
    QColor m_colour;
    int m_angle = 0;
};

// A scroll area without frame or horizontal bar, whose vertical bar is thin and quiet on the
// dark ground and whose viewport lets the ground show.
void makeQuietScrollArea(QScrollArea* area);

// A vertical list that builds its rows in batches while it is scrolled, so a list of thousands
// costs only the rows that were seen.
class LazyList : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kBatch = 40;

    explicit LazyList(QWidget* parent = nullptr, int spacing = 8);
    // Drops every row and starts again with `count` rows made by `row(index)`.
    void reset(int count, std::function<QWidget*(int)> row);
    int count() const { return m_count; }
    int built() const { return m_built; }
    // Builds the next batch, as scrolling near the end does.
    void buildMore();
    QWidget* rowAt(int index) const;

private:
    void scrolled(int value);

    QWidget* m_body;
    QVBoxLayout* m_rows;
    std::function<QWidget*(int)> m_row;
    int m_count = 0;
    int m_built = 0;
};

} // namespace kestrum::kit
