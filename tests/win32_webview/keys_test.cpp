// Keys for the page: the active object that the control hands the frame
// when it becomes UI-active, and the reload key, which is the game window's
// alone.
#include "tests/win32_webview/adapter_fixture.h"
#include "platform/win32/webview/active_object.h"

// The layer's TranslateAccelerator, which <windows.h> would rename.
#undef TranslateAccelerator

namespace quorvel::testing {
namespace {

using tk::win32::ComPtr;
using tk::win32::OleSite;

// The control's IOleInPlaceActiveObject: records the keys offered to its
// accelerators. It also answers as the Application property's object.
class FakeActiveObject : public FakeCom<IOleInPlaceActiveObject> {
 public:
  FakeActiveObject() : FakeCom<IOleInPlaceActiveObject>({IID_IUnknown, IID_IDispatch, IID_IOleInPlaceActiveObject}) {
    On(&IOleInPlaceActiveObject::TranslateAcceleratorW, &Translate);
  }
  std::vector<WPARAM> keys;

 private:
  static HRESULT __stdcall Translate(IOleInPlaceActiveObject* self, LPMSG msg) {
    From<FakeActiveObject>(self).keys.push_back(msg->wParam);
    return S_FALSE;
  }
};

class QuietOwner : public tk::win32::SiteOwner {
 public:
  HWND SiteWindow() override { return nullptr; }
  RECT SiteRect() override { return {0, 0, 0, 0}; }
  void OnBrowserEvent(DISPID, DISPPARAMS&) override {}
};

TEST(InPlaceFrame, KeepsTheActiveObjectTheControlHandsOverUntilItIsTakenBackOrTheControlCloses) {
  FakeActiveObject active;
  QuietOwner owner;
  auto token = std::make_shared<tk::win32::SiteOwner*>(&owner);
  auto site = OleSite::Create(token);
  const auto frame = ComPtr<IOleClientSite>::Borrow(site.Get()).As<IOleInPlaceFrame>();
  ASSERT_TRUE(frame);

  ASSERT_EQ(S_OK, frame->SetActiveObject(active.Get(), L"WebBrowser"));
  EXPECT_TRUE(site->HoldsActiveObject());
  EXPECT_EQ(1, active.Held());
  ASSERT_EQ(S_OK, frame->SetActiveObject(nullptr, nullptr));  // UI deactivation
  EXPECT_FALSE(site->HoldsActiveObject());
  EXPECT_EQ(0, active.Held());

  frame->SetActiveObject(active.Get(), nullptr);
  site->ReleaseActiveObject();  // the control closes
  EXPECT_EQ(0, active.Held());

  // A call that comes once the owner has gone keeps nothing alive.
  *token = nullptr;
  frame->SetActiveObject(active.Get(), nullptr);
  EXPECT_FALSE(site->HoldsActiveObject());
  EXPECT_EQ(0, active.Held());
}

// The game window keeps the active object for the rest of the process; once
// the control has closed, that object holds nothing of it and takes no key.
TEST(ActiveObjectLeases, LetGoOfTheControlsObjectWhenTheControlCloses) {
  FakeActiveObject control_object;
  tk::win32::ActiveObjectLeases leases;
  EXPECT_EQ(nullptr, leases.Lend(nullptr));
  auto kept = leases.Lend(std::make_shared<tk::win32::ActiveObject>(
      ComPtr<IOleInPlaceActiveObject>::Borrow(control_object.Get()), nullptr));
  auto dropped = leases.Lend(std::make_shared<tk::win32::ActiveObject>(
      ComPtr<IOleInPlaceActiveObject>::Borrow(control_object.Get()), nullptr));
  ASSERT_TRUE(kept);
  EXPECT_EQ(2, control_object.Held());
  dropped.reset();
  EXPECT_EQ(1, control_object.Held());

  const tk::Message key{0, WM_KEYDOWN, 'A', 1};
  kept->TranslateAccelerator(key);
  EXPECT_EQ(std::vector<WPARAM>{'A'}, control_object.keys);

  leases.EndAll();
  EXPECT_EQ(0, control_object.Held()) << "the control's object is let go with the control";
  EXPECT_FALSE(kept->TranslateAccelerator(key));
  EXPECT_EQ(1u, control_object.keys.size());
}

// One reload per F5, by the game window's rule (none on a blank page): the
// key never reaches the control's accelerators, which would reload as well.
// Every other key still does, as the game window's filter hands it over.
TEST_F(WindowsViewTest, F5ReloadsByTheGameWindowsRuleAlone) {
  FakeActiveObject active;
  // Only asked for IOleInPlaceActiveObject, which it is.
  game->control.application = reinterpret_cast<IDispatch*>(active.Get());
  game->adapter.Attach(game->control);
  Form2->OpenGame(2, GamePage());
  game->control.location = GamePage();
  const tk::WindowHandle page = Form2->WebBrowser1->PageHandle();
  auto press = [&](std::uintptr_t key) {
    tk::Message msg{page, WM_KEYDOWN, key, 1};
    return tk::Application::Instance().FilterMessage(msg);
  };

  EXPECT_TRUE(press(VK_F5));
  EXPECT_EQ(1, game->control.refreshes);
  EXPECT_TRUE(press('A'));
  EXPECT_TRUE(press(VK_F5));
  EXPECT_EQ(2, game->control.refreshes);

  game->control.location = u"about:blank";
  EXPECT_TRUE(press(VK_F5));
  EXPECT_EQ(2, game->control.refreshes) << "a blank page is not reloaded";

  EXPECT_EQ(std::vector<WPARAM>{'A'}, active.keys) << "F5 never reached the control's accelerators";
  Form2->CachedActiveObject.reset();
}

}  // namespace
}  // namespace quorvel::testing
