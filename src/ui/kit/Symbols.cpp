// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Symbols.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Log.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

// The drawings are compiled into the UI library, whose resource registration a static link would
// drop unless someone calls it; the kit does, so every program that draws a symbol has them.
static void registerSymbolResources()
{
    Q_INIT_RESOURCE(resources);
}
#include <QLabel>

namespace kestrum::kit {

namespace {

struct Entry {
    const char* name;
    const char* file; // under :/symbols
};

// Sorted by name. Where the drawings come from: resources/symbols/README.md.
constexpr Entry kTable[] = {
    {"airplayaudio", "airplayaudio.svg"},
    {"arrow.clockwise", "arrow.clockwise.svg"},
    {"arrow.counterclockwise", "arrow.counterclockwise.svg"},
    {"arrow.up.left.and.arrow.down.right", "arrow.up.left.and.arrow.down.right.svg"},
    {"backward.end.fill", "backward.end.fill.svg"},
    {"battery.100percent.bolt", "battery.100percent.bolt.svg"},
    {"battery.75percent", "battery.75percent.svg"},
    {"bell.badge", "bell.badge.svg"},
    {"camera", "camera.svg"},
    {"camera.viewfinder", "camera.viewfinder.svg"},
    {"checkmark.circle", "checkmark.circle.svg"},
    {"checkmark.circle.fill", "checkmark.circle.fill.svg"},
    {"chevron.left", "chevron.left.svg"},
    {"chevron.right", "chevron.right.svg"},
    {"chevron.up.chevron.down", "chevron.up.chevron.down.svg"},
    {"circle.dashed", "circle.dashed.svg"},
    {"cloud", "cloud.svg"},
    {"cloud.bolt.rain.fill", "cloud.bolt.rain.fill.svg"},
    {"cloud.fill", "cloud.fill.svg"},
    {"cloud.fog.fill", "cloud.fog.fill.svg"},
    {"cloud.moon.fill", "cloud.moon.fill.svg"},
    {"cloud.rain.fill", "cloud.rain.fill.svg"},
    {"cloud.snow.fill", "cloud.snow.fill.svg"},
    {"cloud.sun.fill", "cloud.sun.fill.svg"},
    {"command", "command.svg"},
    {"cursorarrow", "cursorarrow.svg"},
    {"doc.on.clipboard", "doc.on.clipboard.svg"},
    {"ellipsis", "ellipsis.svg"},
    {"folder", "folder.svg"},
    {"forward.end.fill", "forward.end.fill.svg"},
    {"gobackward.10", "gobackward.10.svg"},
    {"gobackward.30", "gobackward.30.svg"},
    {"goforward.10", "goforward.10.svg"},
    {"goforward.30", "goforward.30.svg"},
    {"hand.raised", "hand.raised.svg"},
    {"location", "location.svg"},
    {"magnifyingglass", "magnifyingglass.svg"},
    {"menubar.rectangle", "menubar.rectangle.svg"},
    {"mic", "mic.svg"},
    {"mic.slash", "mic.slash.svg"},
    {"minus", "minus.svg"},
    {"moon.stars.fill", "moon.stars.fill.svg"},
    {"music.note", "music.note.svg"},
    {"note.text", "note.text.svg"},
    {"pause.circle", "pause.circle.svg"},
    {"pause.fill", "pause.fill.svg"},
    {"person.crop.rectangle", "person.crop.rectangle.svg"},
    {"pin", "pin.svg"},
    {"pin.fill", "pin.fill.svg"},
    {"play.circle", "play.circle.svg"},
    {"play.fill", "play.fill.svg"},
    {"plus", "plus.svg"},
    {"plus.circle", "plus.circle.svg"},
    {"record.circle", "record.circle.svg"},
    {"rectangle.compress.vertical", "rectangle.compress.vertical.svg"},
    {"rectangle.dashed", "rectangle.dashed.svg"},
    {"rectangle.topthird.inset.filled", "rectangle.topthird.inset.filled.svg"},
    {"slider.horizontal.3", "slider.horizontal.3.svg"},
    {"speaker.slash", "speaker.slash.svg"},
    {"square.grid.2x2", "square.grid.2x2.svg"},
    {"square.stack.3d.up", "square.stack.3d.up.svg"},
    {"stop.circle", "stop.circle.svg"},
    {"sun.max.fill", "sun.max.fill.svg"},
    {"timer", "timer.svg"},
    {"trash", "trash.svg"},
    {"tray", "tray.svg"},
    {"tray.and.arrow.down", "tray.and.arrow.down.svg"},
    {"waveform", "waveform.svg"},
    {"xmark", "xmark.svg"},
};

static_assert(std::is_sorted(std::begin(kTable), std::end(kTable),
    [](const Entry& a, const Entry& b) { return std::string_view(a.name) < std::string_view(b.name); }));

const Entry* find(const QString& name)
{
    const QByteArray key = name.toUtf8();
    const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), key,
        [](const Entry& e, const QByteArray& k) { return qstrcmp(e.name, k) < 0; });
    return it != std::end(kTable) && key == it->name ? it : nullptr;
}

const Entry* lookUp(const QString& name)
{
    const Entry* entry = find(name);
    if (!entry) {
        // A misspelt name would otherwise show as a silent gap in every repaint.
        static QSet<QString> warned;
        if (!warned.contains(name)) {
            warned.insert(name);
            qCWarning(lcKit, "no symbol named \"%s\"", qUtf8Printable(name));
        }
    }
    return entry;
}

// Parsed drawings and rendered pixmaps, for the GUI thread. The views ask for the same few
// icons on every repaint.
struct Store {
    QHash<const Entry*, std::shared_ptr<QSvgRenderer>> renderers;
    // Keyed by everything that changes the pixels; the cost is a pixmap's size in KiB.
    QCache<QString, QPixmap> pixmaps{8 * 1024};
};

Store& store()
{
    static Store* s = [] {
        registerSymbolResources();
        auto* created = new Store;
        // Pixmaps must go while the application still exists, not with the static objects.
        qAddPostRoutine([] {
            store().pixmaps.clear();
            store().renderers.clear();
        });
        return created;
    }();
    return *s;
}

QSvgRenderer& renderer(const Entry& entry)
{
    auto& slot = store().renderers[&entry];
    if (!slot)
        slot = std::make_shared<QSvgRenderer>(symbolFile(QString::fromLatin1(entry.name)));
    return *slot;
}

QPixmap render(const Entry& entry, const QColor& tint, int devicePx, qreal dpr)
{
    QPixmap pixmap(devicePx, devicePx);
    pixmap.fill(Qt::transparent);
    QSvgRenderer& svg = renderer(entry);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Fit the drawing's box into the square, centred, keeping its proportions.
    QSizeF box = svg.viewBoxF().size();
    if (box.isEmpty())
        box = QSizeF(1, 1);
    const QSizeF fitted = box.scaled(QSizeF(devicePx, devicePx), Qt::KeepAspectRatio);
    svg.render(&p, QRectF(QPointF((devicePx - fitted.width()) / 2, (devicePx - fitted.height()) / 2), fitted));
    // The drawings are black; the tint takes their shape and keeps their coverage.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pixmap.rect(), tint);
    p.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QString symbolFile(const QString& name)
{
    const Entry* entry = find(name);
    return entry ? QStringLiteral(":/symbols/") + QString::fromLatin1(entry->file) : QString();
}

QStringList symbolNames()
{
    QStringList names;
    names.reserve(int(std::size(kTable)));
    for (const Entry& entry : kTable)
        names.append(QString::fromLatin1(entry.name));
    return names;
}

bool hasSymbol(const QString& name)
{
    return find(name) != nullptr;
}

QPixmap symbolPixmap(const QString& name, const QColor& tint, int px, qreal dpr)
{
    const Entry* entry = lookUp(name);
    if (!entry || px <= 0 || dpr <= 0)
        return {};
    const int devicePx = qRound(px * dpr);
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(name, tint.name(QColor::HexArgb)).arg(px).arg(dpr);
    QCache<QString, QPixmap>& cache = store().pixmaps;
    if (const QPixmap* hit = cache.object(key))
        return *hit;
    const QPixmap pixmap = render(*entry, tint, devicePx, dpr);
    cache.insert(key, new QPixmap(pixmap), std::max(1, devicePx * devicePx * 4 / 1024));
    return pixmap;
}

QIcon symbol(const QString& name, const QColor& tint, int size)
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        const QPixmap pixmap = symbolPixmap(name, tint, size, dpr);
        if (pixmap.isNull())
            return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

void setSymbolLabel(QLabel* label, const QString& symbol, int px)
{
    label->setPixmap(kit::symbolPixmap(symbol, kit::accent(), px, label->devicePixelRatioF()));
    label->setFixedSize(px, px);
}

QString playSymbol(bool running)
{
    return running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

} // namespace kestrum::kit
