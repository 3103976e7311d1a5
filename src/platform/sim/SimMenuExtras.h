// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MenuExtras.h"

#include <QHash>
#include <QMap>

namespace kestrum {

// A scripted set of running applications and their menu bar icons.
class SimMenuExtras final : public MenuExtras {
public:
    // An icon of the simulation; `name` tells presses apart.
    struct Element final : MenuExtraElement {
        explicit Element(QString n)
            : name(std::move(n))
        {
        }
        QString name;
    };

    static MenuExtraElementRef element(const QString& name) { return std::make_shared<Element>(name); }
    static QString nameOf(const MenuExtraElementRef& element)
    {
        const auto* e = dynamic_cast<const Element*>(element.get());
        return e ? e->name : QString();
    }
    // An icon that can be pressed, with a title and no other texts.
    static MenuExtraReading pressable(const QString& name, std::optional<QString> title = std::nullopt)
    {
        MenuExtraReading r;
        r.actions = QStringList{kPressAction};
        r.title = std::move(title);
        r.element = element(name);
        return r;
    }

    bool isTrusted() override { return trusted; }
    QList<MenuExtraApp> runningApplications() override { return apps; }
    std::optional<QString> ownBundleId() override { return own; }
    std::optional<QList<MenuExtraReading>> extras(const MenuExtraApp& app) override
    {
        scanned.append(app.pid);
        return bars.value(app.pid);
    }
    std::optional<QStringList> actionNames(const MenuExtraElementRef& e) override
    {
        return actionsNow.contains(nameOf(e)) ? actionsNow.value(nameOf(e))
                                              : std::optional<QStringList>(QStringList{kPressAction});
    }
    MenuExtraPress perform(const MenuExtraElementRef& e, const QString& action) override
    {
        presses.append(nameOf(e) + QLatin1Char(' ') + action);
        return pressResults.value(nameOf(e));
    }
    void menuItemChosen(const MenuExtraElementRef& e, int itemId) override
    {
        chosenRows.append(nameOf(e) + QLatin1Char(' ') + QString::number(itemId));
    }
    QString iconForApplication(const QString& bundleId) override { return icons.value(bundleId); }

    bool trusted = true;
    std::optional<QString> own = QStringLiteral("org.kestrum.Kestrum");
    QList<MenuExtraApp> apps;
    // Each application's row of icons, by pid; a missing pid has no row.
    QHash<qint64, std::optional<QList<MenuExtraReading>>> bars;
    // Action names a press reads, by element name; absent: AXPress only.
    QHash<QString, std::optional<QStringList>> actionsNow;
    QHash<QString, MenuExtraPress> pressResults;
    QHash<QString, QString> icons;
    QList<qint64> scanned;
    QStringList presses;
    QStringList chosenRows;
};

} // namespace kestrum
