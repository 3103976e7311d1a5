#pragma once

#include <QString>

namespace kestrum {

// The status line after reading another application's menu bar.
struct CommandAccess {
    // The error is tested first, the count only when the error is 0.
    static QString message(int error, qint64 count);
};

} // namespace kestrum
