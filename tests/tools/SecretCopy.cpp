// Puts a text on the CLIPBOARD the way password managers do, with the KDE secret hint, and keeps
// serving it until another client takes the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto* mime = new QMimeData;
    mime->setText(QString::fromLocal8Bit(argv[1]));
    mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    return QApplication::exec();
}
