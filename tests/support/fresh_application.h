#pragma once
// Gives each test an application object of its own, made before the test's
// fixture and gone after it, on a backend set up once for the program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "toolkit/application.h"

namespace quorvel::test {

class FreshApplication : public ::testing::EmptyTestEventListener {
 public:
  // `before_each` runs before each test's application is made (a backend
  // forgets what the test before recorded, for one).
  explicit FreshApplication(std::function<void()> before_each) : before_each_(std::move(before_each)) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    if (before_each_) before_each_();
    application_ = std::make_unique<tk::Application>();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { application_.reset(); }

 private:
  std::function<void()> before_each_;
  std::unique_ptr<tk::Application> application_;
};

}  // namespace quorvel::test
