// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace kestrum {

// A saved set of files and applications that open together; identified by its id.
struct WorkspacePreset {
    QUuid id;
    QString name;
    QStringList paths; // file-system paths

    bool operator==(const WorkspacePreset&) const = default;

    // {"id": upper-case UUID, "name": ..., "paths": [...]}.
    QJsonObject toJson() const;
    // Every key required with a value of its type; other keys are ignored.
    static std::optional<WorkspacePreset> fromJson(const QJsonValue& value);
};

} // namespace kestrum
