#pragma once

namespace kestrum {

class Model;

namespace selftest {
class Environment;

void testClipboard(Model& model);
void testLocalHistoryPersistence(Environment& environment);

} // namespace selftest
} // namespace kestrum
