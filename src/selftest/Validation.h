// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kestrum {

class Model;

namespace selftest {
class Environment;

// The wording of permission states and menu-read results.
void testPermissions();
// Notes, pins, workspaces and the mini flag across reloads, and the clipboard kinds.
void testProductivity(Environment& environment);
// Notch geometry, hover, panel sizes, preferences, media position and drafts, on a throw-away suite.
void testPreferencesAndHover(Environment& environment);
void testClipboard(Model& model);
void testLocalHistoryPersistence(Environment& environment);

} // namespace selftest
} // namespace kestrum
