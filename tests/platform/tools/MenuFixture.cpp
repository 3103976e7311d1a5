// SPDX-License-Identifier: GPL-3.0-or-later
// A small application with a menu bar for the menu-command tests. Every action writes a file
// named after it into the folder given as the first argument. With a second argument N, a menu
// "Viele" with N further entries is added. With "--second", a second window shows too, its menu
// bar nested deep among other widgets, and takes the keyboard.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("MenuFixture"));
    QStringList args = app.arguments().mid(1);
    const bool second = args.removeAll(QStringLiteral("--second")) > 0;
    const QString folder = args.value(0, QDir::tempPath());
    QMainWindow window;
    // Names carry access keys, as real applications' do: the menu reader must not take them
    // for shortcuts.
    const auto add = [&](QMenu* menu, const QString& name, const QKeySequence& keys) {
        QAction* action = menu->addAction(name);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, [folder, name] {
            QFile marker(folder + QLatin1Char('/') + QString(name).remove(QLatin1Char('&')));
            marker.open(QIODevice::WriteOnly);
        });
        return action;
    };
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&Ablage"));
    add(file, QStringLiteral("&Neu"), QKeySequence(QStringLiteral("Ctrl+N")));
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Exportieren"));
    add(exportMenu, QStringLiteral("&PDF"), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    add(file, QStringLiteral("&Gesperrt"), QKeySequence(QStringLiteral("Ctrl+G")))->setEnabled(false);
    add(file, QStringLiteral("&Ohne Kürzel"), QKeySequence());
    if (args.size() > 1) {
        QMenu* many = window.menuBar()->addMenu(QStringLiteral("Viele"));
        const int count = args.at(1).toInt();
        for (int i = 0; i < count; ++i)
            add(many, QStringLiteral("Eintrag %1").arg(i), QKeySequence(QStringLiteral("Ctrl+Alt+%1").arg(i % 10)));
    }
    window.resize(300, 200);
    window.show();

    QWidget other;
    if (second) {
        other.setWindowTitle(QStringLiteral("Zweites Fenster"));
        QWidget* parent = &other;
        for (int level = 0; level < 4; ++level) {
            auto* inner = new QWidget(parent);
            (new QVBoxLayout(parent))->addWidget(inner);
            parent = inner;
        }
        auto* bar = new QMenuBar(parent);
        (new QVBoxLayout(parent))->addWidget(bar);
        QMenu* menu = bar->addMenu(QStringLiteral("&Fenster"));
        add(menu, QStringLiteral("&Schließen"), QKeySequence(QStringLiteral("Ctrl+W")));
        other.resize(300, 200);
        other.move(400, 0);
        other.show();
        other.activateWindow();
    }
    return app.exec();
}
