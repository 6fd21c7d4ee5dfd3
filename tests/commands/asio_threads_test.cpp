// asio is header-only, so every source file that includes it compiles its
// internals anew. They must agree: where the kind of thread asio uses for
// its own work (an io_context's timer thread on Windows) differed between
// files, one file's code started a timer thread that another file's code
// joined as the other kind, closing handles that were not the thread's.
// This file includes asio first; the other file after the standard thread
// header.
#include <asio.hpp>
#include <gtest/gtest.h>

#include <typeinfo>

namespace quorvel::commands::testing {

const std::type_info& AsioThreadAfterStandardThreads();

namespace {

TEST(AsioBuild, EverySourceFileUsesTheSameKindOfInternalThread) {
  const std::type_info& first = typeid(asio::detail::thread);
  const std::type_info& after = AsioThreadAfterStandardThreads();
  EXPECT_EQ(first, after) << "asio included first: " << first.name()
                          << ", after the standard thread header: " << after.name();
}

}  // namespace
}  // namespace quorvel::commands::testing
