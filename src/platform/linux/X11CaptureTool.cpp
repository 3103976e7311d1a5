// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/X11CaptureTool.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <limits>

namespace kestrum {

namespace {

constexpr int kStartWaitMs = 5000;
// ffmpeg writes the movie's index after "q"; give it that long before it is killed.
constexpr int kFinalizeWaitMs = 5000;

QString missing(const QString& program)
{
    return QStringLiteral("Das Programm „%1“ ist nicht installiert.").arg(program);
}

} // namespace

class X11CaptureTool::Run final : public QObject, public CaptureRun {
public:
    Run(Ended ended, StopControl control, std::chrono::milliseconds bound)
        : m_ended(std::move(ended))
        , m_stopControl(std::move(control))
    {
        m_bound.setSingleShot(true);
        m_bound.setInterval(bound);
        QObject::connect(&m_bound, &QTimer::timeout, this, [this] {
            // A selection left open this long counts as cancelled.
            if (m_selector && m_selector->state() != QProcess::NotRunning) {
                m_boundHit = true;
                m_selector->kill();
            }
        });
    }

    ~Run() override
    {
        m_done = true;
        if (m_recorder && m_recorder->state() != QProcess::NotRunning) {
            m_recorder->write("q");
            if (!m_recorder->waitForFinished(kFinalizeWaitMs))
                m_recorder->kill();
            m_recorder->waitForFinished(1000);
        }
        if (m_selector && m_selector->state() != QProcess::NotRunning) {
            m_selector->kill();
            m_selector->waitForFinished(1000);
        }
    }

    bool startScreenshot(const QString& maim, const QString& path, QString* error)
    {
        m_selector = child();
        m_selector->setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(m_selector, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            QByteArray err = m_selector->readAllStandardError();
            // maim's own words for Escape or a right click; the user did that, it is no error.
            if (m_boundHit || err.contains("cancelled"))
                err.clear();
            end(status == QProcess::NormalExit ? code : 1, err);
        });
        return start(m_selector, maim, maimArguments(path), error);
    }

    bool startRecording(const QString& slop, const QString& ffmpeg, const QString& path, QString* error)
    {
        m_selector = child();
        QObject::connect(
            m_selector, &QProcess::finished, this, [this, ffmpeg, path](int code, QProcess::ExitStatus status) {
                m_bound.stop();
                const auto region = parseSelection(m_selector->readAllStandardOutput());
                if (status != QProcess::NormalExit || code != 0 || !region) {
                    end(1, {});
                    return;
                }
                record(ffmpeg, *region, path);
            });
        return start(m_selector, slop, slopArguments(), error);
    }

    bool stop()
    {
        if (!recording())
            return false;
        m_recorder->write("q");
        return true;
    }

    bool recording() const { return m_recorder && m_recorder->state() == QProcess::Running && !m_done; }

private:
    QProcess* child()
    {
        auto* p = new QProcess(this);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        return p;
    }

    bool start(QProcess* p, const QString& program, const QStringList& arguments, QString* error)
    {
        p->setProgram(program);
        p->setArguments(arguments);
        p->start();
        if (!p->waitForStarted(kStartWaitMs)) {
            m_done = true;
            *error = p->errorString();
            return false;
        }
        m_bound.start();
        return true;
    }

    void record(const QString& ffmpeg, const QRect& region, const QString& path)
    {
        m_recorder = child();
        m_recorder->setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(m_recorder, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            m_control.reset();
            end(status == QProcess::NormalExit ? code : 1, m_recorder->readAllStandardError());
        });
        m_recorder->setProgram(ffmpeg);
        m_recorder->setArguments(ffmpegArguments(region, QString::fromLocal8Bit(qgetenv("DISPLAY")), path));
        m_recorder->start();
        if (!m_recorder->waitForStarted(kStartWaitMs)) {
            end(1, QStringLiteral("ffmpeg: %1").arg(m_recorder->errorString()).toUtf8());
            return;
        }
        if (m_stopControl)
            m_control = m_stopControl([this] { stop(); });
    }

    void end(int code, const QByteArray& err)
    {
        if (m_done)
            return;
        m_done = true;
        m_bound.stop();
        if (m_ended)
            m_ended(code, err);
    }

    Ended m_ended;
    StopControl m_stopControl;
    QTimer m_bound;
    QProcess* m_selector = nullptr;
    QProcess* m_recorder = nullptr;
    std::unique_ptr<StatusItem> m_control;
    bool m_boundHit = false;
    bool m_done = false;
};

X11CaptureTool::X11CaptureTool(std::chrono::milliseconds selectionBound)
    : m_bound(selectionBound)
{
}

X11CaptureTool::~X11CaptureTool() = default;

std::shared_ptr<CaptureRun> X11CaptureTool::launch(const QStringList& arguments, Ended ended, QString* error)
{
    if (arguments.isEmpty()) {
        *error = QStringLiteral("Kein Dateiname angegeben.");
        return nullptr;
    }
    const QString path = arguments.last();
    const qsizetype j = arguments.indexOf(QStringLiteral("-J"));
    const bool video = j >= 0 && j + 1 < arguments.size() - 1 && arguments.at(j + 1) == QLatin1String("video");
    const auto find = [error](const QString& program) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty() && error->isEmpty())
            *error = missing(program);
        return found;
    };
    auto run = std::make_shared<Run>(std::move(ended), m_stopControl, m_bound);
    bool started = false;
    if (video) {
        const QString slop = find(QStringLiteral("slop"));
        const QString ffmpeg = find(QStringLiteral("ffmpeg"));
        started = !slop.isEmpty() && !ffmpeg.isEmpty() && run->startRecording(slop, ffmpeg, path, error);
    } else {
        const QString maim = find(QStringLiteral("maim"));
        started = !maim.isEmpty() && run->startScreenshot(maim, path, error);
    }
    if (!started)
        return nullptr;
    std::erase_if(m_runs, [](const std::weak_ptr<Run>& r) { return r.expired(); });
    m_runs.push_back(run);
    return run;
}

bool X11CaptureTool::recording() const
{
    for (const auto& weak : m_runs)
        if (auto run = weak.lock(); run && run->recording())
            return true;
    return false;
}

QString X11CaptureTool::safePath(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    return QStringLiteral("./") + path;
}

QStringList X11CaptureTool::maimArguments(const QString& path)
{
    // maim's quality is zlib's effort for PNG: its default 7 takes about a second on a detailed
    // 1470 × 956 desktop, 3 a fifth of that for files some 15 % larger. Without a compositor the
    // selection draws no faster with OpenGL, and finding that out costs time after the release.
    return {QStringLiteral("--select"), QStringLiteral("--hidecursor"), QStringLiteral("--format=png"),
        QStringLiteral("--quality=3"), QStringLiteral("--noopengl"), QStringLiteral("--quiet"), safePath(path)};
}

QStringList X11CaptureTool::slopArguments()
{
    return {QStringLiteral("--format=%x %y %w %h %c"), QStringLiteral("--quiet")};
}

std::optional<QRect> X11CaptureTool::parseSelection(const QByteArray& output)
{
    const QList<QByteArray> parts = output.simplified().split(' ');
    if (parts.size() != 5)
        return std::nullopt;
    int v[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // The last field says whether the selection was cancelled.
    if (v[4] != 0 || v[2] < 2 || v[3] < 2 || v[0] < 0 || v[1] < 0)
        return std::nullopt;
    // The far edges must fit an int, or every use of the rectangle overflows.
    if (v[0] > std::numeric_limits<int>::max() - v[2] || v[1] > std::numeric_limits<int>::max() - v[3])
        return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

QStringList X11CaptureTool::ffmpegArguments(const QRect& region, const QString& display, const QString& path)
{
    // The 4:2:0 colour planes need an even width and height.
    const int w = std::max(2, region.width() & ~1);
    const int h = std::max(2, region.height() & ~1);
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-loglevel"),
        QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("x11grab"),
        QStringLiteral("-draw_mouse"), QStringLiteral("1"), QStringLiteral("-framerate"), QStringLiteral("30"),
        QStringLiteral("-video_size"), QStringLiteral("%1x%2").arg(w).arg(h), QStringLiteral("-i"),
        QStringLiteral("%1+%2,%3").arg(display).arg(region.x()).arg(region.y()), QStringLiteral("-c:v"),
        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-crf"),
        QStringLiteral("23"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"),
        QStringLiteral("mov"),
        // "file:" keeps a ":" in the path from naming a protocol.
        QStringLiteral("file:") + safePath(path)};
}

} // namespace kestrum
