#pragma once

#include <QObject>

namespace kestrum {

// The system's announcement that it is about to sleep. Tests emit the signal themselves.
class SystemSleep : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SystemSleep() override = default;

Q_SIGNALS:
    void willSleep();
};

} // namespace kestrum
