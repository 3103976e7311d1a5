#pragma once

namespace kestrum {

class Model;

namespace selftest {
class Environment;

// Notch geometry, hover, panel sizes, preferences, media position and drafts, on a throw-away suite.
void testPreferencesAndHover(Environment& environment);
void testClipboard(Model& model);
void testLocalHistoryPersistence(Environment& environment);

} // namespace selftest
} // namespace kestrum
