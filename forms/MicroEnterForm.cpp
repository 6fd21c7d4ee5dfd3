#include "forms/MicroEnterForm.h"

#include <optional>
#include <string>

#include "forms/launcher_state.h"
#include "common/cache_buster.h"
#include "common/timing_marks.h"
#include "common/web_address.h"
#include "common/window_math.h"
#include "forms/MicroGameForm.h"
#include "forms/publisher_hosts.h"
#include "forms/skin.h"
#include "shell/browser_cache.h"
#include "shell/copy_number.h"
#include "shell/desktop_shortcut.h"
#include "toolkit/application.h"
#include "toolkit/backend.h"
#include "toolkit/default_browser.h"

namespace quorvel {

TForm1* Form1 = nullptr;

namespace {

constexpr char16_t kBlank[] = u"about:blank";
constexpr char16_t kRedirectPath[] = u"/publish/hot_update/url_redirect/jump";

std::u16string Decimal(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The loading page written into the first blank page.
constexpr char16_t kLoadingScripts[3][96] = {
    u"document.write('<p align=\"center\"><font color=\"#cccccc\">loading\u2026\u2026</font></p>')",
    u"document.body.style.backgroundColor='#0e0905';",
    u"document.body.scroll='no';",
};

bool IsRightButtonMessage(std::uint32_t message) {
  return message == tk::WM_CONTEXTMENU || message == tk::WM_NCRBUTTONDOWN || message == tk::WM_NCRBUTTONDBLCLK ||
         message == tk::WM_RBUTTONDOWN || message == tk::WM_RBUTTONDBLCLK;
}

// The artwork's colour behind the link buttons.
constexpr tk::Color kButtonRowBackground{14, 10, 7};

// The launch tests, on the 8-bit form of a completed navigation's address:
// the game URL it launches, or nothing. The first test that matches decides.
std::optional<AnsiString> LaunchedGameUrl(const AnsiString& text) {
  if (text.find("lient://loadgame|") != AnsiString::npos)
    // The length of "client://loadgame|", whatever the first 18 bytes are.
    return text.size() > 18 ? text.substr(18) : AnsiString();
  if (text.find("ttp://" + ToAnsi(PlatformHost) + "/playgame_") != AnsiString::npos ||
      text.find("ttp://" + ToAnsi(ResourceHost) + "/publish/index") != AnsiString::npos)
    return text;
  return std::nullopt;
}

}  // namespace

TForm1::TForm1() {
  Form1 = this;
  LauncherState.PageChannel = 2;
  LauncherState.FirstBlankLoad = true;
  LauncherState.CopyNumber = shell::ClaimCopyNumber(tk::CurrentBackend().Shell());

  SetName("Form1");
  SetCaption(u"Quorvel");
  SetClientSize(1280, 768);
  SetColor(tk::clBlue);
  SetTransparentColor(true, tk::clBlue);
  SetFont({u"Tahoma", -11, false, tk::clBlack});
  SetCentreOnFirstShow(true);
  // The artwork is drawn at its own size and the window's shape follows it: a
  // smaller window cuts the artwork and its buttons off, a larger one only
  // adds the see-through key colour. The edges that answer as sizing edges
  // therefore hold the window at its one size.
  SetConstraints({1280, 768, 1280, 768});
  // A further copy's window stands off the first's, which is centred.
  if (LauncherState.CopyNumber > 1) {
    const tk::Rect screen = tk::CurrentBackend().ScreenArea();
    const int left = screen.left + (screen.width - Width()) / 2, top = screen.top + (screen.height - Height()) / 2;
    const int offset = CascadeOffset(LauncherState.CopyNumber, screen.left + screen.width - (left + Width()),
                                     screen.top + screen.height - (top + Height()));
    SetCentreOnFirstShow(false);
    SetBounds(left + offset, top + offset, Width(), Height());
  }

  Image1 = MakeArtwork(this, {5, 0, 1280, 768}, "entry_background.png");
  Image2 = MakeArtwork(this, {203, 145, 168, 428}, "entry_decor_left.png");
  Image3 = MakeArtwork(this, {23, 440, 185, 178}, "entry_decor_bottom.png");

  Label1 = std::make_unique<tk::Label>(this);
  Label1->SetBounds(1149, 712, 66, 13);
  Label1->SetFont({u"Tahoma", -11, false, tk::clGray});
  Label1->SetBackground(tk::clAqua);
  Label1->SetCaption(u"v17.03.20.01");

  Edit1 = std::make_unique<tk::Edit>(this);
  Edit1->SetBounds(136, 664, 329, 21);
  Edit1->SetText(std::u16string(u"client://loadgame|http://") + PlatformHost + u"/playgame_test.html");
  Button1 = std::make_unique<tk::Button>(this);
  Button1->SetBounds(390, 691, 75, 25);
  Button1->SetCaption(u"GO");
  Button1->OnClick = [this](tk::Control&) { Button1Click(); };

  Panel1 = MakePanel(this, {516, 229, 119, 37});
  GraphicButton0 = MakeSkinButton(Panel1.get(), {0, 0, 119, 37}, "entry_btn_official", "jpg",
                                  [this](tk::Control&) { GraphicButton0Click(); });
  Panel2 = MakePanel(this, {644, 229, 138, 36});
  GraphicButton2 = MakeSkinButton(Panel2.get(), {0, 0, 138, 36}, "entry_btn_topup", "jpg",
                                  [this](tk::Control&) { GraphicButton2Click(); });
  // Its button sits 7 pixels in and 3 down: the strips it leaves take the
  // colour of the artwork around the button row.
  Panel3 = MakePanel(this, {786, 229, 140, 36}, kButtonRowBackground);
  GraphicButton3 = MakeSkinButton(Panel3.get(), {7, 3, 140, 36}, "entry_btn_service", "jpg",
                                  [this](tk::Control&) { GraphicButton3Click(); });
  Panel4 = MakePanel(this, {937, 229, 135, 36});
  GraphicButton4 = MakeSkinButton(Panel4.get(), {0, 0, 135, 36}, "entry_btn_forum", "jpg",
                                  [this](tk::Control&) { GraphicButton4Click(); });
  Panel5 = MakePanel(this, {1148, 165, 30, 32});
  GraphicButton5 = MakeSkinButton(Panel5.get(), {0, 0, 30, 32}, "entry_btn_close", "jpg",
                                  [this](tk::Control&) { GraphicButton5Click(); });
  Panel6 = MakePanel(this, {436, 282, 700, 380});
  WebBrowser1 = std::make_unique<web::WebBrowser>(Panel6.get());
  WebBrowser1->SetName("WebBrowser1");
  WebBrowser1->SetBounds(-2, -2, 706, 386);
  WebBrowser1->OnNavigateComplete2 = [this](tk::Control& sender, web::FrameRef frame, const std::u16string& url) {
    WebBrowser1NavigateComplete2(sender, frame, url);
  };
  // A page's new window on a launch is launched, not sent to a browser.
  WebBrowser1->IsLaunchAddress = [](const std::u16string& url) { return LaunchedGameUrl(ToAnsi(url)).has_value(); };
  Panel7 = MakePanel(this, {1120, 167, 26, 26});
  GraphicButton1 = MakeSkinButton(Panel7.get(), {0, 0, 26, 26}, "entry_btn_minimize", "jpg",
                                  [this](tk::Control&) { GraphicButton1Click(); });
  Panel8 = MakePanel(this, {972, 674, 91, 28});
  GraphicButton6 = MakeSkinButton(Panel8.get(), {0, 0, 91, 28}, "entry_btn_clearcache", "jpg",
                                  [this](tk::Control&) { GraphicButton6Click(); });

  commands::CommandServerEvents events;
  events.navigate = [](std::u16string address) {
    // From a connection's thread: the UI thread navigates later; nothing waits.
    TimingMark("command-received");
    tk::CurrentBackend().PostToUiThread([address = std::move(address)] {
      TimingMark("command-on-ui-thread");
      if (Form1 != nullptr) Form1->WebBrowser1->Navigate(address);
    });
  };
  events.debug_output = [](std::u16string_view line) { tk::OutputDebugLine(line); };
  IdTCPServer0 = std::make_unique<commands::CommandServer>(commands::ServerRole::Entry, commands::EntryServerPort,
                                                           std::move(events));

  Timer1 = std::make_unique<tk::Timer>();
  Timer1->SetInterval(60000);
  Timer1->OnTimer = [this](tk::Timer&) { Timer1Timer(); };
  Timer1->SetEnabled(true);
  TrayIcon1 = std::make_unique<tk::TrayIcon>();
  TrayIcon1->SetHint(CopyTitle(LauncherState.CopyNumber));
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
  tk::Application::Instance().OnMessage = [this](tk::Message& msg, bool& handled) { AEMessage(msg, handled); };
  WebBrowser1->Navigate(kBlank);
  Edit1->Hide();
  Button1->Hide();
  LoadServerListPage();
  PrepareDesktopShortcut();
  StartCommandServer();
}

void TForm1::LoadServerListPage() {
  CacheBuster& generator = SharedCacheBuster();
  generator.Seed(static_cast<std::uint32_t>(tk::CurrentBackend().NowSeconds()));
  const int ver = generator.Next();
  TimingMark("list-navigate");
  WebBrowser1->Navigate(std::u16string(u"http://") + ResourceHost + kRedirectPath + Decimal(LauncherState.PageChannel) +
                        u".html?type=0&ver=" + Decimal(ver));
}

void TForm1::RunPageScript(std::u16string_view script) {
  const auto document = WebBrowser1->GetDocument();
  const auto html = document ? document->AsHtml() : nullptr;
  if (!html) return;
  const auto window = html->ParentWindow();
  if (!window) return;
  window->ExecScript(script, u"JavaScript");
}

void TForm1::WebBrowser1NavigateComplete2(tk::Control&, web::FrameRef, const std::u16string& url) {
  // Every test works on the 8-bit form of the address; the frame is not
  // looked at, so frames inside the page count like the page itself.
  const AnsiString text = ToAnsi(url);
  if (LauncherState.FirstBlankLoad && text == "about:blank") {
    for (const auto* script : kLoadingScripts) RunPageScript(script);
    LauncherState.FirstBlankLoad = false;
    return;
  }
  const std::optional<AnsiString> launched = LaunchedGameUrl(text);
  if (!launched) return;
  const std::u16string game_url = FromAnsi(*launched);
  // A launch link is written by whatever page the entry view shows, and a
  // local command can make it show any web page: the game view opens web
  // addresses only, never a script, a local file or a data address.
  if (!IsWebAddress(game_url)) {
    tk::OutputDebugLine(u"游戏地址无效：" + game_url);
    return;
  }
  TimingMark("handover");
  HandOverToGameWindow();
  Form2->OpenGame(LauncherState.PageChannel, game_url);
  Form2->ShortcutName = FromAnsi(ShortcutName);
  TimingMark("handover-done");
}

void TForm1::HandOverToGameWindow() {
  StopCommandServer();
  TimingMark("entry-server-stopped");
  WebBrowser1->Navigate(kBlank);
  WebBrowser1->Stop();
  TimingMark("entry-view-blanked");
  Hide();
  TimingMark("entry-window-hidden");
  Form2->Show();
  TimingMark("game-window-shown");
}

void TForm1::StartCommandServer() {
  IdTCPServer0->Start();
  Edit1->SetText(u"TCPServer Start\uFF1A");
}

// The entry window drops the errors of a stop.
void TForm1::StopCommandServer() {
  try {
    IdTCPServer0->Stop();
  } catch (const std::exception&) {
  }
}

void TForm1::Timer1Timer() {
  StopCommandServer();
  Timer1->SetEnabled(false);
}

void TForm1::PrepareDesktopShortcut() { ShortcutName = shell::PrepareDesktopShortcut(tk::CurrentBackend().Shell()); }

int TForm1::ClearBrowserCache() { return shell::ClearBrowserCache(tk::CurrentBackend().BrowserCache()); }

void TForm1::Button1Click() { WebBrowser1->Navigate(Edit1->Text()); }

void TForm1::OpenLinkPage(std::u16string_view type_text) {
  const int ver = SharedCacheBuster().Next();
  const std::u16string url = std::u16string(u"http://") + ResourceHost + kRedirectPath +
                             Decimal(LauncherState.PageChannel) + std::u16string(type_text) + Decimal(ver);
  tk::OpenInDefaultBrowser(this, url);
}

void TForm1::GraphicButton1Click() { SetWindowState(tk::WindowState::Minimized); }

void TForm1::GraphicButton5Click() {
  if (Timer1->Enabled()) Timer1->SetEnabled(false);
  StopCommandServer();
  Close();
  tk::Application::Instance().Destroying();
}

void TForm1::GraphicButton6Click() {
  if (tk::CurrentBackend().AskYesNo(this, u"确定要清除浏览器缓存？", u"确认") != tk::IDYES) return;
  SetCursor(tk::crHourGlass);
  struct RestoreCursor {
    TForm1* form;
    ~RestoreCursor() { form->SetCursor(tk::crDefault); }
  } restore{this};
  ClearBrowserCache();
  // Done: said in a balloon, since the only dialogs are the questions.
  TrayIcon1->BalloonTitle = u"缓存已清除";
  TrayIcon1->BalloonHint = u"浏览器缓存已清除，登录信息已保留。";
  TrayIcon1->BalloonFlag = tk::BalloonFlags::Info;
  TrayIcon1->ShowBalloonHint();
}

tk::LResult TForm1::WndProc(tk::Message& msg) {
  if (msg.message == tk::WM_NCHITTEST) {
    // Drag by any point of the artwork; size only at the right and bottom.
    const ScreenPoint p = HitTestPoint(msg.lParam);
    const int l = Left(), t = Top(), w = Width(), h = Height();
    if (p.x >= l + w - 2 && p.y >= t + h - 2) return tk::HTBOTTOMRIGHT;
    if (p.x >= l + w - 2) return tk::HTRIGHT;
    if (p.y >= t + h - 2) return tk::HTBOTTOM;
    if (l <= p.x && p.x <= l + w && t <= p.y && p.y <= t + h) return tk::HTCAPTION;
  }
  return tk::Form::WndProc(msg);
}

void TForm1::AEMessage(tk::Message& msg, bool& handled) {
  if (msg.message == tk::WM_KEYDOWN && msg.wParam == tk::VK_N && tk::GetKeyState(static_cast<int>(tk::VK_CONTROL)) < 0)
    handled = true;
  if (IsRightButtonMessage(msg.message) && tk::IsChild(WebBrowser1->Handle(), msg.hwnd)) handled = true;
}

}  // namespace quorvel
