// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimDesktop.h"

#include <QImage>
#include <QPixmap>

namespace kestrum {

void SimDesktop::answer(DesktopDone done, const QStringList& keys)
{
    DesktopResult result = DesktopResult::success();
    for (const QString& key : keys) {
        if (failures.contains(key)) {
            result = DesktopResult::failed(failures.value(key));
            break;
        }
    }
    if (done)
        m_pending.append([done = std::move(done), result] { done(result); });
}

void SimDesktop::launch(const QString& entryPath, const QList<QUrl>& urls, DesktopDone done)
{
    calls.append(Call{Request::launch, entryPath, urls});
    answer(std::move(done), {entryPath});
}

void SimDesktop::open(const QUrl& url, DesktopDone done)
{
    calls.append(Call{Request::open, QString(), {url}});
    answer(std::move(done), {url.toString()});
}

void SimDesktop::reveal(const QList<QUrl>& urls, DesktopDone done)
{
    calls.append(Call{Request::reveal, QString(), urls});
    QStringList keys;
    for (const QUrl& url : urls)
        keys << url.toString();
    answer(std::move(done), keys);
}

QIcon SimDesktop::icon(const QString& path)
{
    iconRequests.append(path);
    if (icons.contains(path))
        return icons.value(path);
    static const QIcon placeholder = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        return QIcon(QPixmap::fromImage(image));
    }();
    return placeholder;
}

void SimDesktop::finishPending()
{
    while (!m_pending.isEmpty()) {
        const std::function<void()> next = m_pending.takeFirst();
        next();
    }
}

} // namespace kestrum
