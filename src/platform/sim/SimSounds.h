// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Sounds.h"

#include <QStringList>

namespace kestrum {

class SimSounds final : public Sounds {
public:
    void play(const QString& name) override { played.append(name); }
    QStringList played;
};

} // namespace kestrum
