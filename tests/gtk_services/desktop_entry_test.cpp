#include "platform/gtk/services/desktop_entry.h"

#include <gtest/gtest.h>

namespace quorvel::tk::gtk {
namespace {

TEST(QuoteExecArgument, EscapesWhatTheDesktopEntryRulesReserve) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  const Case cases[] = {
      {"/opt/q/quorvel", "\"/opt/q/quorvel\""},
      {"/srv/a b/My Games/quorvel", "\"/srv/a b/My Games/quorvel\""},
      {"/x/\"q\"", "\"/x/\\\"q\\\"\""},
      {"/x/$HOME`id`", "\"/x/\\$HOME\\`id\\`\""},
      {"/x/a\\b", "\"/x/a\\\\b\""},
      {"/x/100%", "\"/x/100%%\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted) << c.argument;
}

TEST(DesktopEntryText, KeyFileEscapingGoesOverTheExecQuoting) {
  DesktopEntryFields fields;
  fields.name = "Quorvel";
  fields.target = "/x/a\\b";
  const std::string text = DesktopEntryText(fields);
  // Quoting gives "/x/a\\b"; the string escaping doubles each backslash.
  EXPECT_NE(text.find("Exec=\"/x/a\\\\\\\\b\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Comment="), std::string::npos) << "an empty comment is left out";
}

}  // namespace
}  // namespace quorvel::tk::gtk
