// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "menubar/MenuBarApps.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/Switch.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kestrum {

namespace kit {
class Capsule;
class Switch;
} // namespace kit

namespace menuappsui {
inline const QString kMasterToggle = QStringLiteral("Menüleisten-Apps in Kestrum");
inline const QString kIntro = QStringLiteral(
    "Standardmäßig aus. Nach Aktivierung die gewünschten Apps wählen. Kestrum öffnet ihre eigenen Menüs; nicht jede "
    "App unterstützt den Zugriff.");
inline const QString kScan = QStringLiteral("Apps neu suchen");
inline const QString kScanning = QStringLiteral("Suche …");
inline const QString kReveal = QStringLiteral("Originale einblenden");
inline const QString kNoticesToggle = QStringLiteral("App-Hinweise links aus der Notch einblenden");
inline const QString kNoticesHelp = QStringLiteral(
    "Wähle bei den Apps zusätzlich Hinweise. Erkannt werden steigende, von der App zugänglich gemachte Nachrichten- "
    "oder Benachrichtigungszähler (Prüfung etwa alle 10 Sekunden). Reine Icon-Badges und fremde Mitteilungen können "
    "nicht allgemein gelesen werden. Die erste Erkennung dient nur als Ausgangswert.");
inline const QString kNoticesFor = QStringLiteral("Hinweise für ");
inline const QString kCounterSeen = QStringLiteral("Nachrichtenzähler erkannt.");
inline const QString kNoCounter = QStringLiteral("Aktuell kein unterstützter Zähler sichtbar.");
inline const QString kHideTitle = QStringLiteral("Originalsymbole ausblenden");
inline const QString kHideHelp = QStringLiteral(
    "Halte ⌘ gedrückt und ziehe die gewünschten Symbole oben links neben den Kestrum-Trennstrich │. Die gesamte "
    "Gruppe links davon wird ausgeblendet und in Kestrum übernommen. Der Pfeil bleibt als Rückweg sichtbar. Beim "
    "Öffnen eines Originalmenüs wird die Gruppe wieder sichtbar; danach über den Pfeil einklappen.");
inline const QString kAdopt = QStringLiteral("Gruppe übernehmen & ausblenden");

QString scanButtonText(bool scanning);
// What a row says of the entry's counter, from the label of the last scan.
QString counterText(const MenuBarEntry& entry);
// A row shows the detail below the name only when the two differ.
bool showsDetail(const MenuBarEntry& entry);
} // namespace menuappsui

// The settings block of the feature: the master switch, scanning, the choice of icons and of their
// notices, and the hiding of the group. The settings page places it in its section "Menüleiste".
class MenuBarAppsSettings final : public QWidget {
    Q_OBJECT

public:
    explicit MenuBarAppsSettings(MenuBarApps& store, QWidget* parent = nullptr);

    kit::Switch* masterSwitch() const { return m_master; }
    QWidget* enabledPart() const { return m_enabledPart; }
    kit::Capsule* scanButton() const { return m_scan; }
    kit::Capsule* revealButton() const { return m_reveal; }
    kit::Capsule* adoptButton() const { return m_adopt; }
    kit::Switch* noticesSwitch() const { return m_notices; }
    QLabel* noticesHelp() const { return m_noticesHelp; }
    QLabel* status() const { return m_status; }
    // One per entry, in the order of the entries.
    QWidget* rows() const { return m_rows; }

private:
    void render();
    void rebuildRows();
    QWidget* row(const MenuBarEntry& entry);

    MenuBarApps& m_store;
    kit::Switch* m_master;
    QWidget* m_enabledPart;
    kit::Capsule* m_scan;
    kit::Capsule* m_reveal;
    QLabel* m_status;
    kit::Switch* m_notices;
    QLabel* m_noticesHelp;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_rows = nullptr;
    kit::Capsule* m_adopt;
};

} // namespace kestrum
