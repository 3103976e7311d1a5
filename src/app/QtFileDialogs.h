// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialogs.h"

namespace kestrum {

// Open panels as non-modal Qt file dialogs that stay above the notch panel and take the keyboard
// from it. Qt's own dialog is used rather than the desktop's: only that one lets a single
// selection hold files and folders together, and a desktop portal's window could not be kept above
// the panel.
class QtFileDialogs final : public FileDialogs {
public:
    void open(const FileDialogRequest& request, Completion completion) override;
    void save(const SaveDialogRequest& request, SaveCompletion completion) override;
};

} // namespace kestrum
