// Artwork by name, on every platform: only plain file names are artwork, and
// a picture in use is decoded once.
#include <gtest/gtest.h>

#include <map>

#include "tests/toolkit/current_headless.h"
#include "toolkit/exception.h"
#include "toolkit/picture.h"

namespace quorvel::tk {
namespace {

TEST(Pictures, OnlyPlainFileNamesAreArtwork) {
  test::CurrentHeadless backend;
  int decoded = 0;
  backend.before_picture_load = [&](const std::string&) { ++decoded; };
  for (const char* name :
       {"", "../assets/tip_banner.png", "..\\assets\\tip_banner.png", "assets/tip_banner.png", "/etc/passwd"}) {
    EXPECT_THROW(Picture::FromAsset(name), Exception) << name;
  }
  EXPECT_EQ(decoded, 0);  // none of them was looked for
  EXPECT_THROW(Picture::FromAsset("no_such_picture.png"), Exception);
  EXPECT_EQ(Picture::FromAsset("tip_banner.png").Name(), "tip_banner.png");
}

TEST(Pictures, APictureInUseIsDecodedOnce) {
  test::CurrentHeadless backend;
  std::map<std::string, int> decoded;
  backend.before_picture_load = [&](const std::string& name) { ++decoded[name]; };
  {
    const Picture first = Picture::FromAsset("tip_btn_close_normal.png");
    const Picture again = Picture::FromAsset("tip_btn_close_normal.png");
    EXPECT_EQ(decoded["tip_btn_close_normal.png"], 1);
    EXPECT_EQ(again.Width(), first.Width());
    EXPECT_EQ(again.Height(), first.Height());
    EXPECT_EQ(again.Data(), first.Data());
    Picture::FromAsset("tip_btn_close_over.png");
    EXPECT_EQ(decoded["tip_btn_close_over.png"], 1);
  }
  // Once no one holds it, it is let go, and decoded again when asked for.
  Picture::FromAsset("tip_btn_close_normal.png");
  EXPECT_EQ(decoded["tip_btn_close_normal.png"], 2);
}

}  // namespace
}  // namespace quorvel::tk
