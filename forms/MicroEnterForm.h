#pragma once
// The entry window: the publisher's server-list page in a web view, framed
// by artwork and skin buttons. It recognises a game launch among the page's
// navigations and hands the game over to the game window.
#include <memory>
#include <string>

#include "commands/command_server.h"
#include "common/ansi_text.h"
#include "components/TGraphicBtn.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"
#include "toolkit/tray_icon.h"
#include "toolkit/web_browser.h"

namespace quorvel {

class TForm1 : public tk::Form {
 public:
  TForm1();
  ~TForm1() override;

  void FormCreate() override;
  tk::LResult WndProc(tk::Message& msg) override;
  // The application-wide filter while the entry window is in charge.
  void AEMessage(tk::Message& msg, bool& handled);

  void LoadServerListPage();
  void RunPageScript(std::u16string_view script);
  void WebBrowser1NavigateComplete2(tk::Control& sender, web::FrameRef pDisp, const std::u16string& url);
  void HandOverToGameWindow();

  void StartCommandServer();
  void StopCommandServer();
  void Timer1Timer();

  void PrepareDesktopShortcut();
  int ClearBrowserCache();

  void Button1Click();
  void GraphicButton0Click() { OpenLinkPage(u".html?type=1&ver="); }
  void GraphicButton1Click();
  void GraphicButton2Click() { OpenLinkPage(u".html?type=2&ver="); }
  void GraphicButton3Click() { OpenLinkPage(u".html?type=3&ver="); }
  void GraphicButton4Click() { OpenLinkPage(u".html?type=4&ver="); }
  void GraphicButton5Click();
  void GraphicButton6Click();

  // 8-bit ANSI text, set once by PrepareDesktopShortcut.
  AnsiString ShortcutName;

  // Controls, in creation order.
  std::unique_ptr<tk::Image> Image1, Image2, Image3;
  std::unique_ptr<tk::Label> Label1;
  std::unique_ptr<tk::Edit> Edit1;
  std::unique_ptr<tk::Button> Button1;
  std::unique_ptr<tk::Panel> Panel1, Panel2, Panel3, Panel4, Panel5, Panel6, Panel7, Panel8;
  std::unique_ptr<TGraphicButton> GraphicButton0, GraphicButton2, GraphicButton3, GraphicButton4, GraphicButton5;
  std::unique_ptr<web::WebBrowser> WebBrowser1;
  std::unique_ptr<TGraphicButton> GraphicButton1, GraphicButton6;
  std::unique_ptr<commands::CommandServer> IdTCPServer0;
  std::unique_ptr<tk::Timer> Timer1;
  // Never shown itself: the balloon that says the cache is cleared.
  std::unique_ptr<tk::TrayIcon> TrayIcon1;

 private:
  void OpenLinkPage(std::u16string_view type_text);
};

extern TForm1* Form1;

}  // namespace quorvel
