// Work posted to the UI thread on every backend: it runs later, never inside
// the call, on the UI thread, in the order it was posted, from any thread;
// posting never waits for the UI thread; and a step that throws is shown as
// any handler's exception is, while the steps after it still run.
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/contract/contract_test.h"
#include "toolkit/application.h"
#include "toolkit/backend.h"
#include "toolkit/timer.h"

namespace quorvel::contract {

TEST_P(PostedWork, RunsLaterInOrderOnTheUiThreadFromAnyThread) {
  constexpr int kFromWorker = 100;
  tk::Backend& backend = tk::CurrentBackend();
  const auto ui = std::this_thread::get_id();
  std::vector<std::string> ran;
  std::vector<std::thread::id> threads;
  backend.PostToUiThread([&] {
    ran.emplace_back("ui 1");
    // Posted by a step: after everything posted before it.
    backend.PostToUiThread([&] { ran.emplace_back("ui 2"); });
  });
  EXPECT_TRUE(ran.empty()) << "never inside the call, not even on the UI thread";
  // The worker posts while the UI thread does not run its loop: a post that
  // waited for the UI thread would never return.
  std::thread worker([&] {
    for (int i = 0; i < kFromWorker; ++i)
      backend.PostToUiThread([&, i] {
        ran.push_back("worker " + std::to_string(i));
        threads.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(d.RunUntil([&] { return ran.size() == kFromWorker + 2; }, 5000)) << ran.size();
  std::vector<std::string> expected{"ui 1"};
  for (int i = 0; i < kFromWorker; ++i) expected.push_back("worker " + std::to_string(i));
  expected.emplace_back("ui 2");
  EXPECT_EQ(ran, expected);
  for (const auto& id : threads) EXPECT_EQ(id, ui);
}

// An exception out of posted work or a timer's tick is the standard
// exception display's, as for any handler; the loop goes on with what
// follows.
TEST_P(PostedWork, AStepThatThrowsIsShownAndTheNextStillRuns) {
  tk::Backend& backend = tk::CurrentBackend();
  bool next_ran = false;
  backend.PostToUiThread([] { throw std::runtime_error("posted step failed"); });
  backend.PostToUiThread([&] { next_ran = true; });
  EXPECT_TRUE(d.RunUntil([&] { return next_ran; }, 5000));

  tk::Timer timer;
  int ticks = 0;
  timer.SetInterval(20);
  timer.OnTimer = [&](tk::Timer& t) {
    if (++ticks == 2) t.SetEnabled(false);
    throw std::runtime_error("tick failed");
  };
  EXPECT_TRUE(d.RunUntil([&] { return ticks == 2; }, 5000));
  EXPECT_EQ(d.ErrorBoxes(), (std::vector<std::u16string>{u"posted step failed", u"tick failed", u"tick failed"}));
}

}  // namespace quorvel::contract
