// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialogs.h"

#include <vector>

namespace kestrum {

// Records every open and save panel; a test closes them when it likes, in any order.
class SimFileDialogs final : public FileDialogs {
public:
    void open(const FileDialogRequest& request, Completion completion) override
    {
        requests.push_back(request);
        m_open.push_back({request, std::move(completion)});
    }

    void save(const SaveDialogRequest& request, SaveCompletion completion) override
    {
        saveRequests.push_back(request);
        m_saves.push_back(std::move(completion));
    }

    // Every save request so far, in order, and how many save panels are still open.
    std::vector<SaveDialogRequest> saveRequests;
    std::size_t openSaves() const { return m_saves.size(); }
    // Closes the i-th open save panel with OK and that file, or with cancel for none.
    void answerSave(std::size_t i, const std::optional<QUrl>& url)
    {
        SaveCompletion completion = std::move(m_saves.at(i));
        m_saves.erase(m_saves.begin() + std::ptrdiff_t(i));
        completion(url);
    }

    // Every request so far, in order.
    std::vector<FileDialogRequest> requests;
    std::size_t openCount() const { return m_open.size(); }
    const FileDialogRequest& openRequest(std::size_t i) const { return m_open.at(i).request; }
    // Closes the i-th open panel with OK and these URLs, or with cancel.
    void choose(std::size_t i, const QList<QUrl>& urls) { close(i, urls); }
    void cancel(std::size_t i) { close(i, {}); }

private:
    struct Open {
        FileDialogRequest request;
        Completion completion;
    };
    void close(std::size_t i, const QList<QUrl>& urls)
    {
        Completion completion = std::move(m_open.at(i).completion);
        m_open.erase(m_open.begin() + std::ptrdiff_t(i));
        completion(urls);
    }
    std::vector<Open> m_open;
    std::vector<SaveCompletion> m_saves;
};

} // namespace kestrum
