#pragma once

#include "platform/Archives.h"

#include <chrono>

namespace zelvane {

// The helper's side of IsolatedArchives: answers each request read from `in` with the files of `archives`,
// written to `out`, until `in` ends. Before each request, `beforeRead` is called (the helper gives itself
// its processor time for the read there). False when a request was damaged or an answer could not be
// written.
bool serveArchives(Archives& archives, int in, int out, void (*beforeRead)() = nullptr);

} // namespace zelvane
