#include "platform/gtk/web_engine_loader.h"

#include <gmodule.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/timing_marks.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/pictures.h"
#include "platform/gtk/sandbox_probe.h"

namespace quorvel::tk::gtk {

namespace {

// Views in windows that are never shown still get their engine: the launcher
// creates the game window's view hidden, and a test may never show one.
constexpr guint kOpenWithoutFrameMs = 1000;
// A window that is mapped but slow to paint (a busy machine) is waited for,
// but not for ever.
constexpr int kMostFrameWaits = 5;

struct LoaderState {
  bool opened = false;  // tried, successfully or not
  const engine::Module* module = nullptr;
  std::vector<EngineWaiter*> waiters;  // in the order they asked
  guint open_source = 0;               // the timer that opens it for views never shown
  int frame_waits = 0;                 // timer periods spent waiting for a frame
  // The module is opened on a thread of its own (linking WebKit is the
  // longest step of the start-up), and the views are told on this one.
  std::thread opener;
  const engine::Module* opened_module = nullptr;  // the opener's result, read once it is joined

  // A program that ends while the module opens waits for it rather than
  // unloading libraries under the opener.
  ~LoaderState() {
    if (opener.joinable()) opener.join();
  }
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

// Where the module may lie: beside the program (the build tree and a
// bundle), in the engine folder beside it (the installed layout: a shared
// object of a folder right under /usr/lib would be taken for a system
// library), in the installed library folder, and where this build put it.
std::vector<std::string> ModuleCandidates() {
  const std::string dir = ExecutableDirectory();
  std::vector<std::string> paths{dir + "/" QUORVEL_ENGINE_MODULE_NAME, dir + "/engine/" QUORVEL_ENGINE_MODULE_NAME,
                                 dir + "/../lib/quorvel/" QUORVEL_ENGINE_MODULE_NAME};
#ifdef QUORVEL_BUILT_ENGINE_MODULE
  paths.emplace_back(QUORVEL_BUILT_ENGINE_MODULE);
#endif
  return paths;
}

const engine::Module* OpenModule() {
  std::string why = "not found";
  for (const std::string& path : ModuleCandidates()) {
    if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) continue;
    // Local binding: the module's own copies of shared helpers stay its own.
    Owned<GModule, g_module_close> module(g_module_open(path.c_str(), G_MODULE_BIND_LOCAL));
    if (module == nullptr) {
      why = g_module_error();
      continue;
    }
    gpointer symbol = nullptr;
    if (!g_module_symbol(module.get(), engine::kEntryName, &symbol) || symbol == nullptr) {
      why = path + ": no entry point";
      continue;
    }
    const engine::Module* entry = reinterpret_cast<engine::EntryFunction>(symbol)();
    if (entry == nullptr || entry->abi != engine::kModuleAbi) {
      why = path + ": built for another version of the launcher";
      continue;
    }
    // WebKit cannot be unloaded: the module stays open for good.
    g_module_make_resident(module.release());
    entry->use_sandbox(SandboxUsable());
    return entry;
  }
  std::fprintf(stderr, "quorvel: the web engine module %s cannot be opened: %s\n", QUORVEL_ENGINE_MODULE_NAME,
               why.c_str());
  return nullptr;
}

void CancelPendingStart() {
  LoaderState& state = State();
  if (state.open_source != 0) {
    g_source_remove(state.open_source);
    state.open_source = 0;
  }
}

// On this thread, once the module is open (or could not be).
void Tell(const engine::Module* module) {
  LoaderState& state = State();
  state.opened = true;
  state.module = module;
  TimingMark("engine-opened");
  // In the order the views were made; a view made while another is told
  // finds the engine open and is told at once.
  while (!state.waiters.empty()) {
    EngineWaiter* next = state.waiters.front();
    state.waiters.erase(state.waiters.begin());
    next->EngineReady(state.module);
  }
}

// Waits for an opening under way and tells its result; true if there was one.
bool FinishOpening() {
  LoaderState& state = State();
  if (!state.opener.joinable()) return false;
  state.opener.join();
  Tell(state.opened_module);
  return true;
}

void StartOpening() {
  LoaderState& state = State();
  CancelPendingStart();
  if (state.opened || state.opener.joinable()) return;
  TimingMark("engine-opening");
  state.opener = std::thread([] {
    State().opened_module = OpenModule();
    g_idle_add(
        [](gpointer) -> gboolean {
          FinishOpening();  // nothing left to do if the engine was wanted at once meanwhile
          return G_SOURCE_REMOVE;
        },
        nullptr);
  });
}

void ScheduleStart(guint delay_ms) {
  LoaderState& state = State();
  if (state.opened || state.opener.joinable() || state.open_source != 0) return;
  state.open_source = g_timeout_add(
      delay_ms,
      [](gpointer) -> gboolean {
        LoaderState& state = State();
        const bool awaiting = std::any_of(state.waiters.begin(), state.waiters.end(),
                                          [](const EngineWaiter* w) { return w->AwaitingFrame(); });
        if (awaiting && ++state.frame_waits < kMostFrameWaits) return G_SOURCE_CONTINUE;
        state.open_source = 0;
        StartOpening();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

}  // namespace

void WaitForEngine(EngineWaiter& waiter) {
  LoaderState& state = State();
  if (state.opened) {
    waiter.EngineReady(state.module);
    return;
  }
  state.waiters.push_back(&waiter);
  ScheduleStart(kOpenWithoutFrameMs);
}

void StopWaitingForEngine(EngineWaiter& waiter) { std::erase(State().waiters, &waiter); }

void FrameShown() {
  // The frame has been drawn and is on its way to the screen: the module
  // opens beside it, never holding this thread, which answers the window
  // system and the player meanwhile.
  TimingMark("first-frame-shown");
  if (!State().opened && !State().waiters.empty()) StartOpening();
}

const engine::Module* WebEngineNow() {
  LoaderState& state = State();
  CancelPendingStart();
  if (!state.opened && !FinishOpening()) Tell(OpenModule());
  return state.module;
}

bool WebEngineOpened() { return State().opened; }

}  // namespace quorvel::tk::gtk
