#pragma once
// What the drivers of the platforms with a real message loop share: time is
// the loop's own, and the backend records what it would show or hand on
// (tests/support/recording_backend.h).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/contract/driver.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"

namespace quorvel::contract {

template <class RecordingBackend>
class RealLoopDriver : public Driver {
 public:
  // `pump_until` runs the platform's loop until its condition holds or the
  // time (ms) is up, and returns the condition.
  using PumpUntil = bool (*)(const std::function<bool()>& done, int timeout_ms);
  RealLoopDriver(RecordingBackend& backend, PumpUntil pump_until) : backend_(backend), pump_until_(pump_until) {}

  void PassTime(int ms) override {
    // A sentinel timer: by its tick, every timer due before it has ticked.
    tk::Timer sentinel;
    bool ticked = false;
    sentinel.SetInterval(ms);
    sentinel.OnTimer = [&](tk::Timer& t) {
      ticked = true;
      t.SetEnabled(false);
    };
    EXPECT_TRUE(pump_until_([&] { return ticked; }, ms + 5000));
  }
  void HoldTheLoop(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  std::vector<std::u16string> DebugLines() override { return backend_.debug_lines; }
  std::vector<std::u16string> Questions() override {
    std::vector<std::u16string> texts;
    for (const auto& q : backend_.questions) texts.push_back(q.text);
    return texts;
  }
  std::vector<std::u16string> OpenedUrls() override { return backend_.RecordedShell().opened_urls; }
  std::vector<std::u16string> ErrorBoxes() override { return backend_.error_boxes; }
  void AnswerNext(int answer) override { backend_.AnswerNext(answer); }

  tk::Form& MainForm() override {
    if (main_form_ == nullptr) main_form_ = &tk::Application::Instance().CreateForm<tk::Form>();
    return *main_form_;
  }

 protected:
  RecordingBackend& backend_;
  PumpUntil pump_until_;

 private:
  tk::Form* main_form_ = nullptr;
};

}  // namespace quorvel::contract
