// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Accessibility.h"
#include "platform/ScreenCapture.h"

#include <QString>
#include <QStringList>

namespace kestrum {

enum class RunMode { permissionProbe, selfTest, normal };

// Exact matches over all arguments, the program path included; the probe wins over the self-test.
RunMode runModeFor(const QStringList& arguments);

// The probe's line without its newline; empty when it cannot be serialised.
QString permissionProbeLine(Accessibility& accessibility, ScreenCaptureAccess& screenCapture);

} // namespace kestrum
