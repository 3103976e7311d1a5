// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Model.h"
#include "platform/sim/SimPlatform.h"

#include <QTemporaryDir>

#include <memory>

namespace kestrum::test {

// A model on simulated facilities with a throw-away suite and a private pasteboard.
// The browser, editor and terminal the simulated desktop names as its own.
inline const QStringList kDesktopDefaultApps = {QStringLiteral("/usr/share/applications/dillo.desktop"),
    QStringLiteral("/usr/share/applications/org.xfce.mousepad.desktop"),
    QStringLiteral("/usr/share/applications/debian-xterm.desktop")};

struct ModelFixture {
    ModelFixture() { sim.appCatalog.defaults = kDesktopDefaultApps; }

    SimPlatform sim;
    std::shared_ptr<SimDefaults> suite
        = std::static_pointer_cast<SimDefaults>(sim.defaults.suite(QStringLiteral("Kestrum.ModelTests.test")));
    std::shared_ptr<SimPasteboard> board = std::make_shared<SimPasteboard>(QStringLiteral("test"));
    QTemporaryDir folder;

    std::unique_ptr<Model> make(const QString& historyPath = {})
    {
        return std::make_unique<Model>(sim.platform(), suite, false, board, historyPath);
    }
    QString historyFile() const { return folder.path() + QStringLiteral("/Kestrum/clipboard.sqlite"); }
};

} // namespace kestrum::test
