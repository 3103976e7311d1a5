#pragma once

#include "platform/LoginItems.h"

namespace kestrum {

// The login item is a desktop entry in the XDG autostart folder, named after the application id.
class XdgAutostartLoginItems final : public LoginItems {
public:
    // `directory` defaults to $XDG_CONFIG_HOME/autostart, `executable` to this program's file.
    explicit XdgAutostartLoginItems(QString directory = {}, QString executable = {});

    LoginItemStatus status() override;
    std::optional<QString> registerMainApp() override;
    std::optional<QString> unregisterMainApp() override;
    // The autostart folder.
    QUrl managementLocation() override;

    QString entryPath() const;
    // The Exec value that starts `program` with no arguments: quoted, with the characters the
    // desktop entry format reserves escaped.
    static QString execValue(const QString& program);

private:
    bool executableFound() const;

    QString m_directory;
    QString m_executable;
};

} // namespace kestrum
