// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/ui/ExtraMenu.h"

#include "ui/kit/Kit.h"

#include <QActionGroup>
#include <QCursor>
#include <QIcon>
#include <QMenu>

namespace kestrum {

namespace {

void fill(QMenu* menu, const MenuExtraMenuItem& parent, const std::shared_ptr<std::function<void(int)>>& chosen)
{
    QActionGroup* radios = nullptr;
    for (const MenuExtraMenuItem& item : parent.children) {
        if (!item.visible)
            continue;
        if (item.separator) {
            menu->addSeparator();
            radios = nullptr;
            continue;
        }
        const QString text = extraMenuLabel(item.label);
        if (!item.children.isEmpty() || item.submenu) {
            QMenu* sub = menu->addMenu(text);
            kit::applyDarkStyle(sub);
            sub->setEnabled(item.enabled);
            fill(sub, item, chosen);
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(item.enabled);
        if (!item.iconName.isEmpty())
            action->setIcon(QIcon::fromTheme(item.iconName));
        if (item.toggleType == QLatin1String("checkmark") || item.toggleType == QLatin1String("radio")) {
            action->setCheckable(true);
            action->setChecked(item.toggleState == 1);
            if (item.toggleType == QLatin1String("radio")) {
                if (!radios)
                    radios = new QActionGroup(menu);
                radios->addAction(action);
            }
        }
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, menu, [chosen, id] {
            if (*chosen)
                (*chosen)(id);
        });
    }
}

} // namespace

QString extraMenuLabel(const QString& label)
{
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == QLatin1Char('&')) {
            out.append(QStringLiteral("&&"));
        } else if (c == QLatin1Char('_')) {
            if (i + 1 < label.size() && label.at(i + 1) == QLatin1Char('_')) {
                out.append(QLatin1Char('_'));
                ++i;
            } else {
                out.append(QLatin1Char('&'));
            }
        } else {
            out.append(c);
        }
    }
    return out;
}

QMenu* buildExtraMenu(const MenuExtraMenuItem& root, std::function<void(int)> chosen, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    kit::applyDarkStyle(menu);
    fill(menu, root, std::make_shared<std::function<void(int)>>(std::move(chosen)));
    return menu;
}

QMenu* presentExtraMenu(const MenuExtraMenuItem& root, std::function<void(int)> chosen, QPoint at)
{
    QMenu* menu = buildExtraMenu(root, std::move(chosen));
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at.isNull() ? QCursor::pos() : at);
    return menu;
}

} // namespace kestrum
