#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace kestrum::kit {

// The one highlight colour of every view.
const QColor& accent();
// The near-black ground of the panel, like a real notch.
const QColor& panelGround();

// A label for data from outside: always plain text, never rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// Tooltips are rich text in Qt; escape outside data before showing it there.
QString tooltipText(const QString& text);

// Dark Fusion look on a widget tree, independent of the desktop theme.
void applyDarkStyle(QWidget* root);

} // namespace kestrum::kit
