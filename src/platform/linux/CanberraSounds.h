// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Sounds.h"

struct ca_context;

namespace kestrum {

// The freedesktop sound theme through libcanberra; "Glass" plays the event "complete".
class CanberraSounds final : public Sounds {
public:
    CanberraSounds();
    ~CanberraSounds() override;
    void play(const QString& name) override;

private:
    ca_context* m_context = nullptr;
};

} // namespace kestrum
