// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kestrum {

// Named system sounds ("Glass" at the end of a focus run).
class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void play(const QString& name) = 0;
};

} // namespace kestrum
