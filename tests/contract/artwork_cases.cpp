// Artwork by name on every backend: each picture is found and decoded at
// its size, PNG and JPEG alike; a name that is not artwork's, or a picture
// that is not there, throws.
#include "tests/contract/contract_test.h"
#include "toolkit/exception.h"
#include "toolkit/picture.h"

namespace quorvel::contract {

TEST_P(Artwork, PicturesAreFoundByNameAtTheirSize) {
  const struct {
    const char* name;
    int width, height;
  } pictures[] = {{"entry_background.png", 1280, 800}, {"entry_btn_close_normal.jpg", 30, 32}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    const tk::Picture picture = tk::Picture::FromAsset(p.name);
    EXPECT_EQ(picture.Width(), p.width);
    EXPECT_EQ(picture.Height(), p.height);
  }
  for (const char* name : {"no_such_picture.png", "../assets/entry_background.png", "..\\assets\\entry_background.png"})
    EXPECT_THROW(tk::Picture::FromAsset(name), tk::Exception) << name;
}

}  // namespace quorvel::contract
