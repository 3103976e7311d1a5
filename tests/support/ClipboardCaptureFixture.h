// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ModelTestSupport.h"

#include "core/ClipboardArchive.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

namespace kestrum::test {

// The history's texts for failures.
const QString kOpenFailed
    = QStringLiteral("Lokaler Verlauf konnte nicht geöffnet werden. Vorhandene Daten werden nicht überschrieben.");
const QString kSaveFailed = QStringLiteral("Kopie konnte nicht lokal gespeichert werden. Bitte freien Speicher prüfen.");
const QString kDeleteFailed = QStringLiteral("Eintrag konnte nicht gelöscht werden.");
const QString kClearFailed = QStringLiteral("Verlauf konnte nicht geleert werden.");

// A model of the clipboard capture tests, with what they copy, store and read of its history file.
class ClipboardCaptureTest : public ::testing::Test, public ModelFixture {
protected:
    QStringList texts(const Model& model) const
    {
        QStringList out;
        for (const auto& c : model.clips())
            out.append(c.text);
        return out;
    }
    void copy(Model& model, const QString& text, const QStringList& markers = {})
    {
        board->externalCopy(text, markers);
        model.pollClipboard();
    }
    // A history file of its own for run n of a table.
    QString freshFile(int n) const { return folder.path() + QStringLiteral("/%1/clipboard.sqlite").arg(n); }
    // Stores a clip copied a day and some hours ago in the file, as an earlier run left it.
    Clip storeOld(const QString& file, const QString& text, int hoursAgo = 2)
    {
        const Clip clip{QUuid::createUuid(), text, sim.clock.now().addDays(-1).addSecs(-3600 * hoursAgo)};
        ClipboardArchive(QUrl::fromLocalFile(file)).save(clip);
        return clip;
    }
    // What the file holds, newest first, read by an archive of its own.
    static QList<Clip> stored(const QString& file) { return ClipboardArchive(QUrl::fromLocalFile(file)).load(); }
    // Every write of the archive's connection fails from now on.
    static void makeReadOnly(Model& model)
    {
        sqlite3_exec(model.archive()->db(), "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
    }
};

} // namespace kestrum::test
