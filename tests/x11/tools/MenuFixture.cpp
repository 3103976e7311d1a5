// A small application with a menu bar for the menu-command tests. Every action writes a file
// named after it into the folder given as the first argument. With a second argument N, a menu
// "Viele" with N further entries is added.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("MenuFixture"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QMainWindow window;
    const auto add = [&](QMenu* menu, const QString& name, const QKeySequence& keys) {
        QAction* action = menu->addAction(name);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, [folder, name] {
            QFile marker(folder + QLatin1Char('/') + name);
            marker.open(QIODevice::WriteOnly);
        });
        return action;
    };
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("Ablage"));
    add(file, QStringLiteral("Neu"), QKeySequence(QStringLiteral("Ctrl+N")));
    QMenu* exportMenu = file->addMenu(QStringLiteral("Exportieren"));
    add(exportMenu, QStringLiteral("PDF"), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    add(file, QStringLiteral("Gesperrt"), QKeySequence(QStringLiteral("Ctrl+G")))->setEnabled(false);
    add(file, QStringLiteral("Ohne Kürzel"), QKeySequence());
    if (argc > 2) {
        QMenu* many = window.menuBar()->addMenu(QStringLiteral("Viele"));
        const int count = QString::fromLocal8Bit(argv[2]).toInt();
        for (int i = 0; i < count; ++i)
            add(many, QStringLiteral("Eintrag %1").arg(i), QKeySequence(QStringLiteral("Ctrl+Alt+%1").arg(i % 10)));
    }
    window.resize(300, 200);
    window.show();
    return app.exec();
}
