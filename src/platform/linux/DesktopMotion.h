// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDateTime>
#include <QObject>

#include <optional>

class QDBusMessage;

namespace kestrum {

// Whether the desktop asks for less motion. The settings portal answers for GNOME's
// "enable-animations" and follows its changes; without a portal the KDE setting
// AnimationDurationFactor (0 turns animations off) or GNOME's own setting through gsettings is
// read. Nothing known means motion as usual.
class DesktopMotion : public QObject {
    Q_OBJECT

public:
    explicit DesktopMotion(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool reduceMotion();

    // The answer of kdeglobals' [KDE] AnimationDurationFactor; none when it is not set.
    static std::optional<bool> kdeReduceMotion(const QByteArray& kdeglobals);
    // The answer of `gsettings get org.gnome.desktop.interface enable-animations`.
    static std::optional<bool> gsettingsReduceMotion(const QByteArray& output);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    std::optional<bool> readPortal();
    std::optional<bool> readKde();
    std::optional<bool> readGsettings();

    QDBusConnection m_bus;
    bool m_asked = false;
    std::optional<bool> m_portal;
    std::optional<std::optional<bool>> m_gsettings;
    QString m_kdeFile;
    QDateTime m_kdeModified;
    std::optional<bool> m_kde;
};

} // namespace kestrum
