#include "forms/MicroGameForm.h"

#include "common/ansi_text.h"
#include "common/timing_marks.h"
#include "common/window_math.h"
#include "forms/MicroEnterForm.h"
#include "forms/MicroShowCloseTipForm.h"
#include "forms/kept_place.h"
#include "forms/launcher_state.h"
#include "forms/skin.h"
#include "shell/desktop_icon_locator.h"
#include "shell/shell_services.h"
#include "toolkit/application.h"
#include "toolkit/backend.h"
#include "toolkit/exception.h"

namespace quorvel {

TForm2* Form2 = nullptr;
std::int32_t TipDelayTicks = 2;

namespace {
constexpr char16_t kBlank[] = u"about:blank";
// The close tip's offset from the desktop item, to the right and downwards.
constexpr int kTipOffset = 50;
constexpr char16_t kHiddenTitle[] = u"游戏已经最小化";
constexpr char16_t kRestoreFromTray[] = u"恢复请双击右下角游戏图标。";
// Where there is no tray, the boss key brings the game back.
constexpr char16_t kRestoreByKey[] = u"恢复请按F9键。";
// Where the desktop takes no key either, the game window waits on the taskbar.
constexpr char16_t kRestoreFromTaskbar[] = u"恢复请点击任务栏上的游戏窗口。";
}  // namespace

TForm2::TForm2() {
  Form2 = this;
  SetName("Form2");
  // A further copy carries its number, to be told from the first.
  SetCaption(CopyTitle(LauncherState.CopyNumber));
  SetClientSize(1208, 700);
  SetColor(tk::clBlack);
  SetPadding(2);
  SetCentreOnFirstShow(true);
  SetFont({u"Tahoma", -11, false, tk::clBlack});
  SetAppWindow(true);  // a taskbar button of its own
  OnResize = [this](tk::Form&) { FormResize(); };

  Panel1 = MakePanel(this, {2, 2, 1204, 58}, tk::clMaroon);
  Panel1->SetAlign(tk::Align::Top);
  Image1 = MakeArtwork(Panel1.get(), {0, 0, 782, 58}, "game_titlebar.jpg", true);
  Image1->SetAlign(tk::Align::Client);
  Image1->OnMouseDown = [this](tk::Control&, tk::MouseButton b, tk::ShiftState, int, int) { TitleBarMouseDown(b); };
  Image1->OnDblClick = [this](tk::Control&) { TitleBarDblClick(); };
  Label1 = std::make_unique<tk::Label>(Panel1.get());
  Label1->SetBounds(151, 15, 42, 23);
  Label1->SetAutoSize(true);
  Label1->SetTransparent(true);
  Label1->SetFont({u"Microsoft YaHei UI Light", -17, true, tk::clBtnShadow, tk::kHebrewCharset});
  Label1->SetCaption(u"       ");
  Label1->OnMouseDown = [this](tk::Control&, tk::MouseButton b, tk::ShiftState, int, int) { TitleBarMouseDown(b); };
  Label1->OnDblClick = [this](tk::Control&) { TitleBarDblClick(); };
  Image3 = MakeArtwork(Panel1.get(), {10, 3, 135, 51}, "game_logo.png");

  Panel3 = MakePanel(Panel1.get(), {782, 0, 422, 58}, tk::clMaroon);
  Panel3->SetAlign(tk::Align::Right);
  Image2 = MakeArtwork(Panel3.get(), {0, 0, 422, 58}, "game_buttonarea.jpg");
  Image2->SetAlign(tk::Align::Client);
  Image2->OnMouseDown = [this](tk::Control&, tk::MouseButton b, tk::ShiftState, int, int) { TitleBarMouseDown(b); };
  Image2->OnDblClick = [this](tk::Control&) { TitleBarDblClick(); };
  GraphicButton1 = MakeSkinButton(Panel3.get(), {380, 2, 32, 27}, "game_btn_quit", "png",
                                  [this](tk::Control&) { GraphicButton1Click(); });
  GraphicButton2 = MakeSkinButton(Panel3.get(), {347, 2, 32, 27}, "game_btn_maximize", "png",
                                  [this](tk::Control&) { GraphicButton2Click(); });
  GraphicButton3 = MakeSkinButton(Panel3.get(), {314, 2, 32, 27}, "game_btn_minimize", "png",
                                  [this](tk::Control&) { GraphicButton3Click(); });
  GraphicButton4 = MakeSkinButton(Panel3.get(), {213, 22, 76, 20}, "game_btn_hide", "jpg",
                                  [this](tk::Control&) { GraphicButton4Click(); });
  GraphicButton5 = MakeSkinButton(Panel3.get(), {131, 22, 81, 20}, "game_btn_reload", "jpg",
                                  [this](tk::Control&) { GraphicButton5Click(); });
  GraphicButton6 = MakeSkinButton(Panel3.get(), {70, 22, 56, 20}, "game_btn_back", "jpg",
                                  [this](tk::Control&) { GraphicButton6Click(); });

  // However far an edge is dragged, the whole title bar stays: the frame, the
  // logo, and the button area as wide as its artwork.
  SetConstraints({2 * Padding() + Image3->Left() + Image3->Width() + Image2->GetPicture().Width(),
                  2 * Padding() + Panel1->Height(), 0, 0});

  Panel2 = MakePanel(this, {2, 60, 1204, 638}, tk::clPurple);
  Panel2->SetAlign(tk::Align::Client);
  WebBrowser1 = std::make_unique<web::WebBrowser>(Panel2.get());
  WebBrowser1->SetName("WebBrowser1");
  WebBrowser1->SetBounds(-2, -2, 911, 560);
  WebBrowser1->OnDocumentComplete = [this](tk::Control& sender, web::FrameRef frame, const std::u16string& url) {
    WebBrowser1DocumentComplete(sender, frame, url);
  };

  TrayIcon1 = std::make_unique<tk::TrayIcon>();
  TrayIcon1->SetHint(CopyTitle(LauncherState.CopyNumber));
  TrayIcon1->OnDblClick = [this](tk::TrayIcon&) { TrayIcon1DblClick(); };
  TrayIcon1->OnHostChanged = [this](tk::TrayIcon&) { TrayIcon1HostChanged(); };
  BossKey = std::make_unique<tk::HotKey>(tk::VK_F9);
  BossKey->OnPressed = [this](tk::HotKey&) { BossKeyPressed(); };
  Timer1 = std::make_unique<tk::Timer>();
  Timer1->SetEnabled(false);
  Timer1->SetInterval(500);
  Timer1->OnTimer = [this](tk::Timer&) { Timer1Timer(); };
  Timer2 = std::make_unique<tk::Timer>();
  Timer2->SetEnabled(false);
  Timer2->SetInterval(1000);
  Timer2->OnTimer = [this](tk::Timer&) { KeepPlace(); };

  commands::CommandServerEvents events;
  events.show_balloon = [](std::u16string title, std::u16string text, std::optional<commands::BalloonIcon> icon) {
    // From a connection's thread: the balloon is shown by the UI thread later.
    tk::CurrentBackend().PostToUiThread([title = std::move(title), text = std::move(text), icon]() mutable {
      if (Form2 != nullptr) Form2->ShowTip(std::move(title), std::move(text), icon);
    });
  };
  events.debug_output = [](std::u16string_view line) { tk::OutputDebugLine(line); };
  IdTCPServer1 = std::make_unique<commands::CommandServer>(commands::ServerRole::Game, commands::GameServerPort,
                                                           std::move(events));

  ShortcutName.clear();
  IsMaximized = false;
  const tk::Rect work = tk::CurrentBackend().WorkArea();
  WorkAreaWidth = work.width;
  WorkAreaHeight = work.height;
  NormalScale = kNormalScale;
  SetWidth(TruncScale(WorkAreaWidth, NormalScale));
  SetHeight(TruncScale(WorkAreaHeight, NormalScale));
}

TForm2::~TForm2() {
  if (Timer2 && Timer2->Enabled()) KeepPlace();
  IdTCPServer1.reset();
  if (Form2 == this) Form2 = nullptr;
}

// ---- opening a game ------------------------------------------------------------

void TForm2::OpenGame(std::int32_t channel, const std::u16string& url) {
  tk::Application::Instance().OnMessage = [this](tk::Message& msg, bool& handled) { AEMessage(msg, handled); };
  PageChannel = channel;
  TimingMark("game-navigate");
  WebBrowser1->Navigate(url);
  TimingMark("game-navigate-asked");
  GameLoaded = true;
  // Where the player left the window last time, unless the address asks for
  // the whole work area.
  const bool asks_maximised = url.find(u"windowsize=max") != std::u16string::npos;
  bool kept_maximised = false;
  const auto kept = asks_maximised ? std::nullopt : KeptPlaceOnScreen(kept_maximised);
  ApplyWindowMode(asks_maximised || kept_maximised ? 1 : 0);
  if (kept && kept_maximised) normal_place_ = *kept;
  if (kept && !kept_maximised) SetBounds(*kept);
  TrayIcon1->SetVisible(true);
  StartCommandServer();
}

void TForm2::ApplyWindowMode(std::int32_t mode) {
  if (mode == 2) mode = IsMaximized ? 0 : 1;
  // The launcher sizes the window itself in both modes: a window the platform
  // holds maximised (as a restore from the tray leaves it) or minimised would
  // keep the platform's size and disagree with IsMaximized from then on.
  if ((mode == 0 || mode == 1) && GetWindowState() != tk::WindowState::Normal) SetWindowState(tk::WindowState::Normal);
  if (mode == 0) {
    IsMaximized = false;
    SetWidth(TruncScale(WorkAreaWidth, NormalScale));
    SetHeight(TruncScale(WorkAreaHeight, NormalScale));
    const int left = TruncHalf(WorkAreaWidth - Width()), top = TruncHalf(WorkAreaHeight - Height());
    // A further copy stands off the first copy's window.
    const int offset =
        CascadeOffset(LauncherState.CopyNumber, WorkAreaWidth - (left + Width()), WorkAreaHeight - (top + Height()));
    SetLeft(left + offset);
    SetTop(top + offset);
  } else if (mode == 1) {
    IsMaximized = true;
    SetWidth(WorkAreaWidth);
    SetHeight(WorkAreaHeight);
    SetLeft(0);
    SetTop(0);
  }
  // The maximise button shows what it will do: restore while maximised.
  if (mode == 0 || mode == 1) SetSkins(*GraphicButton2, IsMaximized ? "game_btn_restore" : "game_btn_maximize", "png");
  RefitWebView();
}

void TForm2::FormResize() { RefitWebView(); }

// The view overhangs its panel by 2 pixels at the left and top and by 4 at
// the right and bottom; the panel clips it.
void TForm2::RefitWebView() {
  if (!WebBrowser1 || !Panel2) return;
  WebBrowser1->SetHeight(Panel2->Height() + 6);
  WebBrowser1->SetWidth(Panel2->Width() + 6);
}

void TForm2::WebBrowser1DocumentComplete(tk::Control&, web::FrameRef, const std::u16string&) {
  if (!GameLoaded) return;
  WebBrowser1->SetVisible(true);
  SetFocusedControl(WebBrowser1.get());
  const auto document = WebBrowser1->GetDocument();
  const auto html = document ? document->AsHtml() : nullptr;
  if (!html) return;
  if (html->HasBodyStyle()) html->ClearBodyBorderWidth();
  Label1->SetCaption(html->Title());
}

// ---- title bar -------------------------------------------------------------------

tk::LResult TForm2::WndProc(tk::Message& msg) {
  if (msg.message != tk::WM_NCHITTEST || IsMaximized) return tk::Form::WndProc(msg);
  const ScreenPoint p = HitTestPoint(msg.lParam);
  const int x = p.x, y = p.y, l = Left(), t = Top(), w = Width(), h = Height();
  if (x >= l + w - 2 && y >= t + h - 2) return tk::HTBOTTOMRIGHT;
  if (x <= l + 2 && y >= t + h - 2) return tk::HTBOTTOMLEFT;
  if (x <= l + 2 && y <= t + 2) return tk::HTTOPLEFT;
  if (x >= l + w - 2 && y <= t + 2) return tk::HTTOPRIGHT;
  if (x >= l + w - 2) return tk::HTRIGHT;
  if (y >= t + h - 2) return tk::HTBOTTOM;
  if (l <= x && x <= l + 2) return tk::HTLEFT;
  if (t < y && y <= t + 2) return tk::HTTOP;  // the top row itself drags
  if (l <= x && x <= l + w && t <= y && y <= t + 30) return tk::HTCAPTION;
  return tk::Form::WndProc(msg);
}

void TForm2::TitleBarMouseDown(tk::MouseButton button) {
  if (IsMaximized || button != tk::MouseButton::Left) return;
  tk::ReleaseCapture();
  tk::SendMessage(Handle(), tk::WM_SYSCOMMAND, tk::SC_DRAGMOVE, 0);
}

void TForm2::TitleBarDblClick() { ApplyWindowMode(2); }

void TForm2::GraphicButton3Click() {
  minimised_in_place_of_hiding_ = false;
  SetWindowState(tk::WindowState::Minimized);
}

void TForm2::GraphicButton6Click() {
  WebBrowser1->Navigate(kBlank);
  Hide();
  TrayIcon1->SetVisible(false);
  Form1->Show();
  Form1->LoadServerListPage();
}

// ---- keyboard filter, reload and boss keys ---------------------------------------

void TForm2::AEMessage(tk::Message& msg, bool& handled) {
  if (msg.message == tk::WM_KEYDOWN) {
    handled = tk::IsDialogMessage(WebBrowser1->Handle(), msg);
    if (handled && !WebBrowser1->Busy()) {
      if (!CachedActiveObject) {
        if (auto active = WebBrowser1->GetApplication()) CachedActiveObject = std::move(active);
      }
      if (CachedActiveObject && msg.wParam != tk::VK_BACK && msg.wParam != tk::VK_LEFT && msg.wParam != tk::VK_RIGHT)
        CachedActiveObject->TranslateAccelerator(msg);
    }
    switch (msg.wParam) {
      case tk::VK_RETURN:
      case tk::VK_ESCAPE: handled = false; break;
      case tk::VK_F5:
        RefreshGamePage();
        handled = true;
        break;
      case tk::VK_F9:
        if (GameLoaded) {
          BossKeyPressed();
          handled = true;
        }
        break;
      default: break;
    }
  } else if (msg.message == tk::WM_SYSCOMMAND) {
    tk::OutputDebugLine(u"调试");
  } else if (Form1 != nullptr && tk::IsChild(Form1->WebBrowser1->Handle(), msg.hwnd)) {
    // The server list keeps the entry window's rule for the mouse (no
    // context menu) once this filter has taken the place of that window's.
    Form1->AEMessage(msg, handled);
  }
}

void TForm2::BossKeyPressed() {
  if (!GameLoaded) return;
  if (PutAway())
    RestoreFromTray();
  else
    HideToTray();
}

// A hidden game must have a way back: the tray where one shows the icon,
// else F9 held for the whole desktop; else it is only minimised, where a
// taskbar shows it; and with none of these it stays on the screen.
void TForm2::HideToTray() {
  if (!Visible()) return;
  const bool tray = TrayIcon1->HostAvailable();
  const bool key = BossKey->Hold();
  if (tray || key) {
    Hide();
    ShowHiddenBalloon(tray ? kRestoreFromTray : kRestoreByKey);
  } else if (tk::CurrentBackend().TaskbarAvailable()) {
    MinimiseInPlaceOfHiding();
  } else {
    tk::OutputDebugLine(u"游戏窗口无法隐藏：没有托盘、任务栏或全局热键");
  }
}

void TForm2::ShowHiddenBalloon(const char16_t* way_back) {
  TrayIcon1->BalloonTitle = kHiddenTitle;
  TrayIcon1->BalloonHint = way_back;
  TrayIcon1->ShowBalloonHint();
}

void TForm2::MinimiseInPlaceOfHiding() {
  minimised_in_place_of_hiding_ = true;
  SetWindowState(tk::WindowState::Minimized);
  if (!Visible()) Show();
  ShowHiddenBalloon(kRestoreFromTaskbar);
}

bool TForm2::PutAway() const {
  return !Visible() || (minimised_in_place_of_hiding_ && GetWindowState() == tk::WindowState::Minimized);
}

void TForm2::RestoreFromTray() {
  if (!Visible()) Show();
  // A window the player minimised comes back maximised by the platform; one
  // minimised only for want of a tray comes back as it was.
  if (GetWindowState() == tk::WindowState::Minimized)
    SetWindowState(minimised_in_place_of_hiding_ ? tk::WindowState::Normal : tk::WindowState::Maximized);
  minimised_in_place_of_hiding_ = false;
}

void TForm2::SetVisible(bool v) {
  tk::Form::SetVisible(v);
  if (v && BossKey) BossKey->Release();
  if (!v && Timer2 && Timer2->Enabled()) KeepPlace();
}

// ---- the place between runs ------------------------------------------------------

void TForm2::BoundsChanged(bool size_changed) {
  tk::Form::BoundsChanged(size_changed);
  // The player's moves and sizes, and the launcher's own; not the
  // platform's maximised or minimised states, which are not the window's.
  if (!GameLoaded || !Visible() || GetWindowState() != tk::WindowState::Normal) return;
  if (!IsMaximized) normal_place_ = Bounds();
  Timer2->SetEnabled(false);
  Timer2->SetEnabled(true);
}

std::optional<std::u16string> TForm2::KeptPlacePath() const {
  shell::ShellServices& services = tk::CurrentBackend().Shell();
  const auto folder = services.FolderPath(shell::SpecialFolder::Settings);
  if (!folder) return std::nullopt;
  return KeptPlaceFile(*folder, services.PathSeparator(), LauncherState.CopyNumber);
}

std::optional<tk::Rect> TForm2::KeptPlaceOnScreen(bool& maximised) {
  maximised = false;
  const auto path = KeptPlacePath();
  const auto text = path ? tk::CurrentBackend().Shell().ReadFile(*path, kMostKeptPlaceBytes) : std::nullopt;
  const auto kept = text ? ParseKeptPlace(*text) : std::nullopt;
  if (!kept) return std::nullopt;
  kept_text_ = *text;
  const auto place = PlaceOnScreen(*kept, tk::CurrentBackend().ScreenArea());
  if (place) maximised = kept->maximised;
  return place;
}

void TForm2::KeepPlace() {
  Timer2->SetEnabled(false);
  const tk::Rect screen = tk::CurrentBackend().ScreenArea();
  const std::string text = FormatKeptPlace({screen.width, screen.height, normal_place_, IsMaximized});
  if (text == kept_text_ || normal_place_.width <= 0) return;
  const auto path = KeptPlacePath();
  if (path && tk::CurrentBackend().Shell().ReplaceFile(*path, text)) {
    kept_text_ = text;
  } else {
    tk::OutputDebugLine(u"游戏窗口的位置无法保存：" + path.value_or(u"?"));
  }
}

void TForm2::TrayIcon1HostChanged() {
  // The tray that held the hidden game went away: F9 still brings it back
  // where the desktop gave the key; else the game moves to the taskbar, or
  // back onto the screen where there is none.
  const bool hidden_to_tray = GameLoaded && TrayIcon1->Visible() && !Visible();
  if (!hidden_to_tray || TrayIcon1->HostAvailable()) return;
  if (BossKey->Hold())
    ShowHiddenBalloon(kRestoreByKey);
  else if (tk::CurrentBackend().TaskbarAvailable())
    MinimiseInPlaceOfHiding();
  else
    RestoreFromTray();
}

void TForm2::RefreshGamePage() {
  if (WebBrowser1->LocationURL().find(u"about:blank") != std::u16string::npos) return;
  WebBrowser1->Refresh();
}

void TForm2::ShowTip(std::u16string title, std::u16string text, std::optional<commands::BalloonIcon> icon) {
  TrayIcon1->BalloonTitle = std::move(title);
  TrayIcon1->BalloonHint = std::move(text);
  if (icon) TrayIcon1->BalloonFlag = static_cast<tk::BalloonFlags>(*icon);
  TrayIcon1->ShowBalloonHint();
}

// ---- command server --------------------------------------------------------------

void TForm2::StartCommandServer() { IdTCPServer1->Start(); }
void TForm2::StopCommandServer() { IdTCPServer1->Stop(); }

// ---- quitting --------------------------------------------------------------------

void TForm2::GraphicButton1Click() {
  if (tk::CurrentBackend().AskYesNo(this, u"亲，确定要退出游戏吗？", u"呜呜呜。。。") != tk::IDYES) return;
  WebBrowser1->Stop();
  Close();
  try {
    RunExitSequence();
  } catch (const std::exception& e) {
    EndWithoutCloseTip(FromUtf8(e.what()));
  } catch (...) {
    EndWithoutCloseTip(u"?");
  }
}

void TForm2::EndWithoutCloseTip(const std::u16string& reason) {
  // Whatever failed, the player asked to quit: end now, without the tip,
  // leaving the reason in the debugger output.
  tk::OutputDebugLine(u"退出提示无法显示：" + reason);
  WebBrowser1->Navigate(kBlank);
  TrayIcon1->SetVisible(false);
  StopCommandServer();
  tk::Application::Instance().Destroying();
  tk::CurrentBackend().ExitProcess(0);
}

void TForm2::RunExitSequence() {
  if (!tk::CurrentBackend().Shell().ShowDesktop()) throw tk::Exception("the desktop cannot be shown");
  // Where no desktop item bears the name, the tip points at the work area's
  // top-left corner, where desktops place their first icons.
  shell::DesktopPoint item{0, 0};
  shell::FindDesktopIconPosition([] { return tk::CurrentBackend().OpenDesktopItemList(); }, ShortcutName, item);
  const int tip_width = Form3->Width(), tip_height = Form3->Height();
  const bool room_right = WorkAreaWidth - item.x - kTipOffset >= tip_width;
  const bool room_below = WorkAreaHeight - item.y - kTipOffset >= tip_height;
  Form3->SetLeft(room_right ? item.x + kTipOffset : item.x + kTipOffset - tip_width);
  Form3->SetTop(room_below ? item.y + kTipOffset : item.y + kTipOffset - tip_height);
  Form3->ChooseArrow(room_right, room_below);
  TipDelayTicks = 2;
  WebBrowser1->Navigate(kBlank);
  TrayIcon1->SetVisible(false);
  Timer1->SetEnabled(true);
  Form3->Timer1->SetEnabled(true);
  StopCommandServer();
}

void TForm2::Timer1Timer() {
  TipDelayTicks = TipDelayTicks - 1;
  if (TipDelayTicks == 0) {
    Timer1->SetEnabled(false);
    Form3->Show();
  }
}

}  // namespace quorvel
