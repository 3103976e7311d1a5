// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopMotion.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kestrum {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The value comes wrapped in one or two variants, depending on the portal's version.
std::optional<bool> animationsEnabled(QVariant v)
{
    while (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

bool desktopIs(const char* name)
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String(name), Qt::CaseInsensitive);
}

} // namespace

DesktopMotion::DesktopMotion(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

bool DesktopMotion::reduceMotion()
{
    if (!m_asked) {
        m_asked = true;
        if (m_bus.isConnected()) {
            m_bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QDBusMessage)));
            m_portal = readPortal();
        }
    }
    if (m_portal)
        return *m_portal;
    if (desktopIs("KDE")) {
        if (const auto kde = readKde())
            return *kde;
    }
    if (!m_gsettings)
        m_gsettings = readGsettings();
    return m_gsettings->value_or(false);
}

std::optional<bool> DesktopMotion::readPortal()
{
    auto read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings, QStringLiteral("Read"));
    read << kNamespace << kKey;
    read.setAutoStartService(false);
    const QDBusMessage reply = m_bus.call(read, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const auto enabled = animationsEnabled(reply.arguments().constFirst());
    return enabled ? std::optional<bool>(!*enabled) : std::nullopt;
}

void DesktopMotion::settingChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() < 3 || args[0].toString() != kNamespace || args[1].toString() != kKey)
        return;
    if (const auto enabled = animationsEnabled(args[2]))
        m_portal = !*enabled;
}

std::optional<bool> DesktopMotion::kdeReduceMotion(const QByteArray& kdeglobals)
{
    bool inGroup = false;
    std::optional<bool> answer;
    for (const QByteArray& raw : kdeglobals.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[KDE]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inGroup || eq < 0 || line.left(eq).trimmed() != "AnimationDurationFactor")
            continue;
        bool ok = false;
        const double factor = line.mid(eq + 1).trimmed().toDouble(&ok);
        if (ok)
            answer = factor <= 0.0;
    }
    return answer;
}

std::optional<bool> DesktopMotion::gsettingsReduceMotion(const QByteArray& output)
{
    const QByteArray value = output.trimmed();
    if (value == "true")
        return false;
    if (value == "false")
        return true;
    return std::nullopt;
}

std::optional<bool> DesktopMotion::readKde()
{
    // The user's file, read again only when it changed.
    const QString file = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    const QDateTime modified = file.isEmpty() ? QDateTime() : QFileInfo(file).lastModified();
    if (file != m_kdeFile || modified != m_kdeModified) {
        m_kdeFile = file;
        m_kdeModified = modified;
        QFile in(file);
        m_kde = !file.isEmpty() && in.open(QIODevice::ReadOnly) ? kdeReduceMotion(in.readAll()) : std::nullopt;
    }
    return m_kde;
}

std::optional<bool> DesktopMotion::readGsettings()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), kNamespace, kKey});
    if (!process.waitForFinished(1000)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return gsettingsReduceMotion(process.readAllStandardOutput());
}

} // namespace kestrum
