// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace kestrum::kit {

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
    // The label as drawn at the current width: empty when hidden, elided when short of room.
    QString shownLabel() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    QString m_symbol;
    bool m_labelShown = false;
};

} // namespace kestrum::kit
