// Timers on every backend: a tick runs on the loop every interval while the
// timer is enabled; a timer stopped or destroyed in its own tick ticks no
// more; a change of interval counts from the change; no interval, no tick;
// and a tick never reaches a timer whose owner has gone.
#include <memory>

#include "tests/contract/contract_test.h"
#include "toolkit/timer.h"

namespace quorvel::contract {

TEST_P(Timers, StoppedInItsOwnTickItTicksNoMore) {
  tk::Timer timer;
  int ticks = 0;
  timer.SetInterval(20);
  timer.OnTimer = [&](tk::Timer& t) {
    if (++ticks == 3) t.SetEnabled(false);
  };
  EXPECT_TRUE(d.RunUntil([&] { return ticks >= 3; }, 5000));
  d.PassTime(200);  // ten intervals more
  EXPECT_EQ(ticks, 3);

  // Enabled again, it ticks again.
  timer.SetEnabled(true);
  EXPECT_TRUE(d.RunUntil([&] { return ticks >= 4; }, 5000));
}

TEST_P(Timers, DestroyedInItsOwnTickItTicksNoMore) {
  auto timer = std::make_unique<tk::Timer>();
  int ticks = 0;
  timer->SetInterval(20);
  timer->OnTimer = [&](tk::Timer&) {
    ++ticks;
    timer.reset();
  };
  EXPECT_TRUE(d.RunUntil([&] { return ticks >= 1; }, 5000));
  d.PassTime(200);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer, nullptr);
}

// A timer of a long interval, shortened: it ticks at the new interval; an
// interval of nothing stops it.
TEST_P(Timers, AChangeOfIntervalCountsFromTheChange) {
  tk::Timer timer;
  int ticks = 0;
  timer.OnTimer = [&](tk::Timer&) { ++ticks; };
  timer.SetInterval(60000);
  timer.SetInterval(20);
  EXPECT_TRUE(d.RunUntil([&] { return ticks >= 2; }, 5000));
  timer.SetInterval(0);
  const int at_stop = ticks;
  d.PassTime(200);
  EXPECT_EQ(ticks, at_stop) << "a timer without an interval does not run";
  EXPECT_TRUE(timer.Enabled());
}

// Two owners, each with a timer due at the same moment, each ending the
// other in its tick (as a window closing in a tick ends the other windows'
// timers): whichever ticks first, the other never ticks.
TEST_P(Timers, ATickNeverReachesATimerWhoseOwnerHasGone) {
  struct Owner {
    tk::Timer timer;
  };
  std::unique_ptr<Owner> owners[2] = {std::make_unique<Owner>(), std::make_unique<Owner>()};
  int ticks[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    owners[i]->timer.SetInterval(20);
    owners[i]->timer.OnTimer = [&, i](tk::Timer&) {
      ++ticks[i];
      owners[1 - i].reset();
    };
  }
  d.HoldTheLoop(60);  // both fall due before the loop runs again
  EXPECT_TRUE(d.RunUntil([&] { return !owners[0] || !owners[1]; }, 5000));
  d.PassTime(200);
  EXPECT_TRUE((ticks[0] == 0) != (ticks[1] == 0)) << ticks[0] << " and " << ticks[1] << " ticks";
  EXPECT_GE(ticks[0] + ticks[1], 2) << "the owner left keeps its timer";
}

}  // namespace quorvel::contract
