// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ClampedTextButton.h"

#include "ui/kit/ClampedText.h"
#include "ui/kit/Kit.h"

#include <QVBoxLayout>

namespace kestrum::kit {

ClampedTextButton::ClampedTextButton(const QString& text, int points, int lines, QWidget* parent)
    : QAbstractButton(parent)
    , m_column(new QVBoxLayout(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text.left(200));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_column->addWidget(new ClampedText(text, points, lines, this));
}

} // namespace kestrum::kit
