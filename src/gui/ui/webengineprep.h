#pragma once

namespace kz {

// The web engine's process-wide switches, which only take effect when set
// before the application object exists. Takes no web engine library, so the
// program can call it while the engine itself comes later in a module.
void prepareWebEngine();

}  // namespace kz
