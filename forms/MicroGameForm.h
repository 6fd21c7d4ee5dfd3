#pragma once
// The game window: the game page in a web view under a title bar of its own,
// with the tray icon, the reload and boss keys, and the way out.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/command_server.h"
#include "components/TGraphicBtn.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/hot_key.h"
#include "toolkit/timer.h"
#include "toolkit/tray_icon.h"
#include "toolkit/web_browser.h"

namespace quorvel {

// Ticks of the game window's 500 ms timer still to pass before the close tip shows.
extern std::int32_t TipDelayTicks;

class TForm2 : public tk::Form {
 public:
  TForm2();
  ~TForm2() override;

  // Opening a game and the window modes.
  void OpenGame(std::int32_t channel, const std::u16string& url);
  void ApplyWindowMode(std::int32_t mode);
  void FormResize();
  void WebBrowser1DocumentComplete(tk::Control& sender, web::FrameRef pDisp, const std::u16string& url);

  // Title bar.
  tk::LResult WndProc(tk::Message& msg) override;
  void TitleBarMouseDown(tk::MouseButton button);  // Image1MouseDown, Image2MouseDown, Label1MouseDown
  void TitleBarDblClick();                         // Image1DblClick, Image2DblClick, Label1DblClick
  void GraphicButton2Click() { ApplyWindowMode(2); }
  void GraphicButton3Click();
  void GraphicButton5Click() { WebBrowser1->Refresh(); }
  void GraphicButton6Click();

  // Keyboard filter, reload and boss keys, tray.
  void AEMessage(tk::Message& msg, bool& handled);
  // F9: puts the game away, or brings it back.
  void BossKeyPressed();
  void HideToTray();
  void RestoreFromTray();
  void RefreshGamePage();
  void GraphicButton4Click() { HideToTray(); }
  void TrayIcon1DblClick() { RestoreFromTray(); }
  // A notification area appeared or went away.
  void TrayIcon1HostChanged();

  // Shown again: the boss key goes back to the desktop. Hidden: the place
  // is kept now if it is still to be.
  void SetVisible(bool v) override;

  // Quitting.
  void GraphicButton1Click();
  void Timer1Timer();

  void StartCommandServer();
  // Errors pass to the caller (the exit flow).
  void StopCommandServer();

  bool GameLoaded = false;
  bool IsMaximized = false;
  std::int32_t WorkAreaWidth = 0;
  std::int32_t WorkAreaHeight = 0;
  float NormalScale = 0.9f;
  std::shared_ptr<web::InPlaceActiveObject> CachedActiveObject;
  std::int32_t PageChannel = 0;
  std::u16string ShortcutName;

  std::unique_ptr<tk::Panel> Panel1;
  std::unique_ptr<tk::Image> Image1;
  std::unique_ptr<tk::Label> Label1;
  std::unique_ptr<tk::Image> Image3;
  std::unique_ptr<tk::Panel> Panel3;
  std::unique_ptr<tk::Image> Image2;
  std::unique_ptr<TGraphicButton> GraphicButton1, GraphicButton2, GraphicButton3, GraphicButton4, GraphicButton5,
      GraphicButton6;
  std::unique_ptr<tk::Panel> Panel2;
  std::unique_ptr<web::WebBrowser> WebBrowser1;
  std::unique_ptr<tk::TrayIcon> TrayIcon1;
  // F9 for the whole desktop, held while the game is hidden.
  std::unique_ptr<tk::HotKey> BossKey;
  std::unique_ptr<tk::Timer> Timer1;
  // Keeps the window's place a moment after the player stopped moving or
  // sizing it.
  std::unique_ptr<tk::Timer> Timer2;
  std::unique_ptr<commands::CommandServer> IdTCPServer1;

 private:
  void RefitWebView();
  // Where neither a tray nor the boss key can bring a hidden game back, it
  // goes to the taskbar instead.
  void MinimiseInPlaceOfHiding();
  void ShowHiddenBalloon(const char16_t* way_back);
  // Hidden, or minimised in its place: F9 brings it back.
  bool PutAway() const;
  bool minimised_in_place_of_hiding_ = false;
  void ShowTip(std::u16string title, std::u16string text, std::optional<commands::BalloonIcon> icon);
  // The window's place between runs.
  void BoundsChanged(bool size_changed) override;
  std::optional<std::u16string> KeptPlacePath() const;
  std::optional<tk::Rect> KeptPlaceOnScreen(bool& maximised);
  void KeepPlace();
  tk::Rect normal_place_;  // the place in normal mode, kept while maximised
  std::string kept_text_;  // what the file holds, as far as this copy knows
  void RunExitSequence();
  void EndWithoutCloseTip(const std::u16string& reason);
};

extern TForm2* Form2;

}  // namespace quorvel
