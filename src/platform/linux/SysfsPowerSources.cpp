// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SysfsPowerSources.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kestrum {

namespace {

// The trimmed contents of a small attribute file, nullopt when it cannot be read.
std::optional<QByteArray> attribute(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return QByteArray(buffer, n).trimmed();
}

std::optional<qint64> number(const std::optional<QByteArray>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

struct Battery {
    QVariantMap description;
    QByteArray status;
};

} // namespace

SysfsPowerSources::SysfsPowerSources(QString root)
    : m_root(root.toLocal8Bit())
{
}

std::optional<QList<QVariantMap>> SysfsPowerSources::sources()
{
    DIR* dir = ::opendir(m_root.constData());
    if (!dir)
        return std::nullopt;
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());

    std::vector<Battery> batteries;
    bool haveSupply = false;
    bool online = false;
    for (const QByteArray& name : names) {
        const QByteArray base = m_root + '/' + name + '/';
        const std::optional<QByteArray> type = attribute(base + "type");
        if (!type)
            continue;
        if (*type == "Mains" || *type == "USB") {
            if (const std::optional<qint64> on = number(attribute(base + "online"))) {
                haveSupply = true;
                online = online || *on == 1;
            }
            continue;
        }
        if (*type != "Battery")
            continue;
        // Batteries of mice, keyboards and headsets do not power the machine.
        if (attribute(base + "scope") == QByteArray("Device") || attribute(base + "present") == QByteArray("0"))
            continue;
        Battery battery;
        if (const std::optional<qint64> capacity = number(attribute(base + "capacity"))) {
            battery.description.insert(kPowerCurrentCapacity, *capacity);
            battery.description.insert(kPowerMaxCapacity, qint64(100));
        } else {
            for (const char* unit : {"energy", "charge"}) {
                const std::optional<qint64> now = number(attribute(base + unit + "_now"));
                const std::optional<qint64> full = number(attribute(base + unit + "_full"));
                if (now && full) {
                    battery.description.insert(kPowerCurrentCapacity, *now);
                    battery.description.insert(kPowerMaxCapacity, *full);
                    break;
                }
            }
        }
        battery.status = attribute(base + "status").value_or(QByteArray());
        batteries.push_back(std::move(battery));
    }

    QList<QVariantMap> out;
    for (Battery& battery : batteries) {
        const bool ac = haveSupply
            ? online
            : (battery.status == "Charging" || battery.status == "Full" || battery.status == "Not charging");
        battery.description.insert(kPowerSourceState, ac ? kPowerStateAC : kPowerStateBattery);
        out.append(battery.description);
    }
    return out;
}

} // namespace kestrum
