#pragma once
// Opens the web engine module (WebKit and the views on it) once, as the
// first window's first frame is drawn: the windows show their artwork before
// WebKit's libraries are loaded or its web process starts. The module is
// opened on a thread of its own, so that the UI thread goes on answering the
// window system and the player meanwhile. Web views made before then wait,
// in the order they were made, and get their engine views on the UI thread
// as soon as the module is open.
#include <functional>

#include "platform/gtk/web_engine_module.h"

namespace quorvel::tk::gtk {

// Something waiting for the engine: told once, with the module (null if it
// could not be opened).
class EngineWaiter {
 public:
  virtual void EngineReady(const engine::Module* module) = 0;
  // True while the waiter's window is on screen and about to paint its
  // first frame: the engine then waits for that frame.
  virtual bool AwaitingFrame() const = 0;

 protected:
  ~EngineWaiter() = default;
};

// Registers `waiter`; it is told at once when the engine is already open.
// The engine opens after the first frame of a window (FrameShown), or after
// a short while without one (views in windows that are not shown yet).
void WaitForEngine(EngineWaiter& waiter);
// `waiter` is going away and must not be told.
void StopWaitingForEngine(EngineWaiter& waiter);
// A window has painted a frame: the engine may open once it is on screen.
void FrameShown();

// The module, opened now if it is not yet (something needs the engine at
// once, such as the browser cache); null if it cannot be opened.
const engine::Module* WebEngineNow();
// True once the module has been opened (or failed to open).
bool WebEngineOpened();

}  // namespace quorvel::tk::gtk
