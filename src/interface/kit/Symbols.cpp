#include "interface/kit/Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace kestrum::kit {

namespace {

// Symbol names without a bundled drawing, mapped to freedesktop icon names.
QString themeName(const QString& symbol)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("doc"), QStringLiteral("text-x-generic")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
    };
    return names.value(symbol);
}

} // namespace

QIcon symbol(const QString& name, const QColor& tint, int size)
{
    const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
    if (!QFile::exists(path)) {
        const QString theme = themeName(name);
        return theme.isEmpty() ? QIcon() : QIcon::fromTheme(theme);
    }
    QSvgRenderer renderer(path);
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        renderer.render(&p);
        // The drawings are black; the tint takes their shape.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pixmap.rect(), tint);
        p.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap symbolPixmap(const QString& name, const QColor& tint, int px, qreal dpr)
{
    return symbol(name, tint, px).pixmap(QSize(px, px), dpr);
}

} // namespace kestrum::kit
