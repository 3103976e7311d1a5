// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Sharing.h"

#include <vector>

namespace kestrum {

// A share service a test scripts: whether it takes a selection, and how and how often each share
// calls back (also twice, as a misbehaving service might).
class SimSharing final : public Sharing {
public:
    bool available(const QList<QUrl>& urls) override
    {
        asked.push_back(urls);
        return isAvailable;
    }
    void share(const QList<QUrl>& urls, Completion completion) override
    {
        shares.push_back({urls, std::move(completion)});
    }

    // Calls back the i-th share; may be called more than once.
    void finish(std::size_t i, const ShareResult& result) { shares.at(i).completion(result); }

    bool isAvailable = true;
    std::vector<QList<QUrl>> asked;
    struct Share {
        QList<QUrl> urls;
        Completion completion;
    };
    std::vector<Share> shares;
};

} // namespace kestrum
