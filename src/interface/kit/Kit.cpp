#include "interface/kit/Kit.h"

#include <QLabel>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace kestrum::kit {

const QColor& accent()
{
    static const QColor colour = QColor::fromRgbF(0.70f, 0.91f, 0.48f, 1.0f);
    return colour;
}

const QColor& panelGround()
{
    static const QColor colour = QColor::fromRgbF(0.035f, 0.04f, 0.043f, 1.0f);
    return colour;
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString tooltipText(const QString& text)
{
    return text.toHtmlEscaped();
}

void applyDarkStyle(QWidget* root)
{
    static QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (fusion)
        root->setStyle(fusion);
    QPalette p;
    p.setColor(QPalette::Window, panelGround());
    p.setColor(QPalette::Base, QColor(255, 255, 255, 12));
    p.setColor(QPalette::AlternateBase, QColor(255, 255, 255, 9));
    p.setColor(QPalette::Button, QColor(255, 255, 255, 12));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    p.setColor(QPalette::Highlight, accent());
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    root->setPalette(p);
}

} // namespace kestrum::kit
