// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenCapture.h"

#include <QFile>

#include <optional>
#include <vector>

namespace kestrum {

// A screenshot tool a test ends by hand: it records each launch and can refuse to start.
class SimCaptureTool final : public ScreenCaptureTool {
public:
    std::shared_ptr<CaptureRun> launch(const QStringList& arguments, Ended ended, QString* error) override
    {
        launches.push_back(arguments);
        if (startError) {
            *error = *startError;
            return nullptr;
        }
        auto run = std::make_shared<CaptureRun>();
        m_running.push_back({arguments, std::move(ended), run});
        return run;
    }

    // Ends the i-th running tool. With `written`, the tool first writes those bytes to the file
    // its last argument names, as a tool that made a capture would.
    void end(std::size_t i, int exitStatus, const QByteArray& standardError,
        const std::optional<QByteArray>& written = std::nullopt)
    {
        Running r = std::move(m_running.at(i));
        m_running.erase(m_running.begin() + std::ptrdiff_t(i));
        if (written) {
            QFile file(r.arguments.last());
            if (file.open(QIODevice::WriteOnly))
                file.write(*written);
        }
        r.ended(exitStatus, standardError);
    }
    std::size_t running() const { return m_running.size(); }
    // Whether the model still holds the i-th running tool's run.
    bool held(std::size_t i) const { return m_running.at(i).run.use_count() > 1; }

    std::vector<QStringList> launches;
    // Set: every launch fails with this description.
    std::optional<QString> startError;

private:
    struct Running {
        QStringList arguments;
        Ended ended;
        std::shared_ptr<CaptureRun> run;
    };
    std::vector<Running> m_running;
};

} // namespace kestrum
