// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/ShelfPage.h"

#include "core/Shelf.h"
#include "interface/EmptyState.h"
#include "model/Model.h"
#include "platform/Desktop.h"
#include "platform/DesktopEntry.h"
#include "platform/FileDialogs.h"
#include "ui/kit/Card.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kestrum {

const QString ShelfPage::kEmptyTitle = QStringLiteral("Hier ist Platz für deine Dateien.");
const QString ShelfPage::kEmptySubtitle = QStringLiteral("Auf die Notch ziehen oder über Hinzufügen auswählen.");

namespace shelf {

QString filesHeader(qsizetype count)
{
    return QStringLiteral("DATEIABLAGE · ") + QString::number(count);
}

QString appName(const QUrl& app)
{
    const QString path = app.toLocalFile();
    if (const auto entry = DesktopEntry::read(path, DesktopEntry::messagesLocale()); entry && !entry->name.isEmpty())
        return entry->name;
    return QFileInfo(path).completeBaseName();
}

} // namespace shelf

namespace {

void paintRounded(QWidget* w, double radius, double opacity)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(w->rect()), radius, radius);
    p.fillPath(path, kit::white(opacity));
}

// A favourite or the add tile: an icon in a 35-point frame.
class Tile : public QAbstractButton {
public:
    Tile(const QIcon& icon, bool ground, QWidget* parent)
        : QAbstractButton(parent)
        , m_ground(ground)
    {
        setIcon(icon);
        setFixedSize(35, 35);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_ground)
            paintRounded(this, 9, underMouse() ? 0.09 : 0.05);
        QPainter p(this);
        const int size = m_ground ? 16 : 35;
        const QRect r((width() - size) / 2, (height() - size) / 2, size, size);
        if (m_ground) {
            icon().paint(&p, r, Qt::AlignCenter, isDown() ? QIcon::Active : QIcon::Normal);
            return;
        }
        // An icon theme may offer an application's icon only smaller than the frame: every
        // favourite fills the same box, scaled up where it must be, its proportions kept.
        const QPixmap pixmap
            = icon().pixmap(r.size(), devicePixelRatioF(), isDown() ? QIcon::Active : QIcon::Normal);
        if (pixmap.isNull())
            return;
        const QSizeF drawn = pixmap.deviceIndependentSize().scaled(QSizeF(r.size()), Qt::KeepAspectRatio);
        const QRectF target(QRectF(r).center() - QPointF(drawn.width(), drawn.height()) / 2.0, drawn);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    }

private:
    bool m_ground;
};

// A file row: its ground, and a drag that carries the file.
class FileRow : public kit::Card {
public:
    FileRow(const QUrl& file)
        : kit::Card(nullptr, 10, 0.04, 0.07)
        , m_file(file)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressAt = event->position().toPoint();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(ShelfPage::dragData(m_file));
        const QPixmap preview = grab();
        drag->setPixmap(preview);
        drag->setHotSpot(m_pressAt);
        drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    }

private:
    QUrl m_file;
    QPoint m_pressAt;
};

QLabel* headerLabel(const QString& text, QWidget* parent)
{
    return kit::plainLabel(text, 9, QFont::Bold, kit::grey(), parent);
}

kit::TextButton* accentButton(const QString& text, QWidget* parent)
{
    auto* b = new kit::TextButton(text, 10, parent);
    b->setColour(kit::accent());
    return b;
}

kit::SymbolButton* rowButton(const char* symbol, const QString& name, QWidget* parent)
{
    auto* b = new kit::SymbolButton(QString::fromLatin1(symbol), QString(), parent);
    b->setSymbol(QString::fromLatin1(symbol), kit::white(0.75));
    // No help text, but a screen reader still needs a name.
    b->setAccessibleName(name);
    return b;
}

} // namespace

QMimeData* ShelfPage::dragData(const QUrl& file)
{
    auto* mime = new QMimeData;
    mime->setUrls({file});
    return mime;
}

ShelfPage::ShelfPage(Model& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_addTile(new Tile(kit::symbol(QStringLiteral("plus"), kit::grey(), 16), true, nullptr))
    , m_addApp(accentButton(QStringLiteral("App hinzufügen"), this))
    , m_addFiles(accentButton(QStringLiteral("Hinzufügen"), this))
    , m_airDropAll(accentButton(QStringLiteral("AirDrop für alle"), this))
    , m_filesHeader(headerLabel(QString(), this))
    , m_list(new kit::LazyList(this, 5))
    , m_empty(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* appsHeader = new QHBoxLayout;
    appsHeader->addWidget(headerLabel(QStringLiteral("APP-FAVORITEN"), this));
    appsHeader->addStretch(1);
    appsHeader->addWidget(m_addApp);
    connect(m_addApp, &QAbstractButton::clicked, this, [this] { m_model.chooseFiles(true); });
    column->addLayout(appsHeader);

    auto* appsScroll = new QScrollArea(this);
    appsScroll->setFrameShape(QFrame::NoFrame);
    appsScroll->setFixedHeight(43);
    appsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    appsScroll->setWidgetResizable(true);
    appsScroll->viewport()->setAutoFillBackground(false);
    // Shown once the favourites overflow, below the icons rather than over them.
    kit::styleScrollBar(appsScroll->horizontalScrollBar());
    auto* appsBody = new QWidget;
    appsBody->setAutoFillBackground(false);
    m_appsRow = new QHBoxLayout(appsBody);
    m_appsRow->setContentsMargins(0, 0, 0, 0);
    m_appsRow->setSpacing(15);
    m_addTile->setParent(appsBody);
    kit::setHelp(m_addTile, QStringLiteral("App hinzufügen"));
    connect(m_addTile, &QAbstractButton::clicked, this, [this] { m_model.chooseFiles(true); });
    m_appsRow->addWidget(m_addTile);
    m_appsRow->addStretch(1);
    appsScroll->setWidget(appsBody);
    column->addWidget(appsScroll);

    auto* filesHeader = new QHBoxLayout;
    filesHeader->setSpacing(12);
    filesHeader->addWidget(m_filesHeader);
    filesHeader->addStretch(1);
    filesHeader->addWidget(m_addFiles);
    connect(m_addFiles, &QAbstractButton::clicked, this, [this] {
        FileDialogRequest request;
        request.multipleSelection = true;
        request.files = true;
        request.folders = true;
        m_model.present(request, m_model.chooseFilesCompletion());
    });
    filesHeader->addWidget(m_airDropAll);
    connect(m_airDropAll, &QAbstractButton::clicked, this, [this] { m_model.airDrop(m_model.shelf().files()); });
    column->addLayout(filesHeader);

    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(
        kestrum::emptyState(QStringLiteral("tray.and.arrow.down"), kEmptyTitle, kEmptySubtitle, m_empty));
    emptyColumn->addStretch(1);
    column->addWidget(m_empty, 1);
    column->addWidget(m_list, 1);

    connect(&m_model.shelf(), &Shelf::appsChanged, this, &ShelfPage::refreshApps);
    connect(&m_model.shelf(), &Shelf::filesChanged, this, &ShelfPage::refreshFiles);
    refreshApps();
    refreshFiles();
}

void ShelfPage::refreshApps()
{
    for (QAbstractButton* tile : std::as_const(m_tiles)) {
        m_appsRow->removeWidget(tile);
        tile->deleteLater();
    }
    m_tiles.clear();
    const QList<QUrl> apps = m_model.shelf().apps();
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const QUrl app = apps[i];
        auto* tile = new Tile(m_model.platform().desktop.icon(app.toLocalFile()), false, m_addTile->parentWidget());
        kit::setHelp(tile, shelf::appName(app));
        connect(tile, &QAbstractButton::clicked, this, [this, app] {
            m_model.platform().desktop.launch(app.toLocalFile(), {});
            if (m_model.close)
                m_model.close();
        });
        tile->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tile, &QWidget::customContextMenuRequested, this, [this, tile, app](const QPoint& at) {
            auto* menu = new QMenu(tile);
            kit::applyDarkStyle(menu);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            connect(menu->addAction(QStringLiteral("Aus Favoriten entfernen")), &QAction::triggered, this,
                [this, app] { m_model.shelf().remove(app); });
            menu->popup(tile->mapToGlobal(at));
        });
        m_appsRow->insertWidget(int(i), tile);
        m_tiles.append(tile);
    }
}

void ShelfPage::refreshFiles()
{
    const QList<QUrl> files = m_model.shelf().files();
    m_filesHeader->setText(shelf::filesHeader(files.size()));
    m_airDropAll->setEnabled(!files.isEmpty());
    m_empty->setVisible(files.isEmpty());
    m_list->setVisible(!files.isEmpty());
    m_list->reset(int(files.size()), [this, files](int i) { return fileRow(files[i]); });
}

QWidget* ShelfPage::fileRow(const QUrl& file)
{
    auto* row = new FileRow(file);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(8);
    auto* icon = new QLabel(row);
    icon->setPixmap(
        m_model.platform().desktop.icon(file.toLocalFile()).pixmap(QSize(25, 25), row->devicePixelRatioF()));
    icon->setFixedSize(25, 25);
    layout->addWidget(icon);
    // A long name ends in "…" before the buttons; a screen reader still reads it whole.
    auto* name = new kit::ElidedLabel(row);
    name->setText(file.fileName());
    name->setFont(kit::font(12));
    kit::setLabelColour(name, Qt::white);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name, 1);
    auto* reveal = rowButton("folder", QStringLiteral("Im Ordner zeigen"), row);
    connect(reveal, &QAbstractButton::clicked, this, [this, file] { m_model.platform().desktop.reveal({file}); });
    layout->addWidget(reveal);
    auto* share = rowButton("airplayaudio", QStringLiteral("AirDrop"), row);
    connect(share, &QAbstractButton::clicked, this, [this, file] { m_model.airDrop({file}); });
    layout->addWidget(share);
    auto* remove = rowButton("xmark", QStringLiteral("Aus der Ablage entfernen"), row);
    connect(remove, &QAbstractButton::clicked, this, [this, file] { m_model.shelf().remove(file); });
    layout->addWidget(remove);
    // The name is no stop of its own: a screen reader hears the file with each of its buttons.
    for (QWidget* b : {reveal, share, remove})
        b->setAccessibleDescription(file.fileName());
    return row;
}

} // namespace kestrum
