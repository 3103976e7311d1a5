// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/SliderRow.h"

#include "ui/kit/Kit.h"
#include "ui/kit/ValueSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace kestrum::kit {

SliderRow::SliderRow(const QString& title, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_slider(new ValueSlider(this))
    , m_value(plainLabel(QString(), 11, QFont::Medium, grey(), this))
    , m_title(plainLabel(title, 11, QFont::Normal, Qt::white, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_title);
    m_slider->setRange(minimum, maximum);
    m_slider->setAccessibleName(title);
    m_slider->setCursor(Qt::PointingHandCursor);
    // A thin track filled in the accent up to a round knob.
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider { min-height: 16px; }"
        "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,40); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 14px; margin: -5px 0; border-radius: 7px; }")
                                .arg(accent().name()));
    row->addWidget(m_slider, 1);
    m_value->setMinimumWidth(36);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        showValue(v);
        Q_EMIT valueChanged(v);
    });
    showValue(m_slider->value());
}

void SliderRow::setValueText(std::function<QString(int)> text)
{
    m_text = std::move(text);
    showValue(m_slider->value());
}

int SliderRow::value() const
{
    return m_slider->value();
}

void SliderRow::setValue(int value)
{
    m_slider->setValue(value);
}

void SliderRow::setTitleWidth(int width)
{
    m_title->setFixedWidth(width);
}

void SliderRow::setValueWidth(int width)
{
    m_value->setFixedWidth(width);
    m_value->setAlignment(Qt::AlignCenter);
}

void SliderRow::showText(const QString& text)
{
    m_value->setText(text);
}

void SliderRow::showValue(int value)
{
    m_value->setText(m_text ? m_text(value) : QString::number(value));
}

} // namespace kestrum::kit
