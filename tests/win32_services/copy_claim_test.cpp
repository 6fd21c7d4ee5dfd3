// Each running copy of the launcher holds its number until it ends.
#include <gtest/gtest.h>

#include "platform/win32/services/win32_services.h"

namespace quorvel::tk::win32 {
namespace {

TEST(CopyClaim, ANumberIsHeldUntilItsHolderEnds) {
  auto first = MakeShellServices();
  auto other = MakeShellServices();
  ASSERT_TRUE(first->ClaimCopy(1));
  EXPECT_FALSE(other->ClaimCopy(1));
  EXPECT_FALSE(first->ClaimCopy(1));
  EXPECT_TRUE(other->ClaimCopy(2));
  first.reset();
  EXPECT_TRUE(other->ClaimCopy(1));
}

}  // namespace
}  // namespace quorvel::tk::win32
