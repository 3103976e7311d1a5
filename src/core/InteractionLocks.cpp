// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/InteractionLocks.h"

#include <QPointer>

namespace kestrum {

void presentOpenPanel(FileDialogs& dialogs, InteractionLocks& locks, const FileDialogRequest& request,
    std::function<void(QList<QUrl>)> completion)
{
    locks.raise();
    const QPointer<InteractionLocks> held(&locks);
    dialogs.open(request, [held, completion = std::move(completion)](QList<QUrl> urls) {
        completion(urls);
        if (held)
            held->lower();
    });
}

} // namespace kestrum
