#pragma once

namespace zelvane {

// Hands the window system every request of the toolkit's connection still waiting to go out, and returns
// once the server has carried them out: a window just closed is gone for every other client after this.
void syncWithWindowSystem();

} // namespace zelvane
