// The contract suite on the headless platform. Time is the backend's clock,
// moved on in steps while a case waits. The web views' engine is the
// headless one, whose part the driver plays as an engine would: each load
// under way completes (or fails) once the loop has run what was posted
// before it, from a site of pages kept in memory. The headless view has no
// native windows: the handles the platform finds are those its tests
// address messages with, the model's own.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ansi_text.h"
#include "platform/headless/headless_backend.h"
#include "tests/contract/contract_test.h"
#include "toolkit/application.h"

namespace quorvel::contract {
namespace {

using tk::headless::HeadlessBackend;
using tk::headless::HeadlessWebView;

// How far the clock moves at a time while a case waits.
constexpr int kStepMs = 10;
constexpr char16_t kBlankPage[] = u"about:blank";

// A headless view the driver knows of while it lives; its engine starts
// when the case says.
class View : public HeadlessWebView {
 public:
  View(web::WebBrowser& browser, std::vector<View*>& views)
      : HeadlessWebView(browser, /*engine_now=*/false), views_(views) {
    views_.push_back(this);
  }
  ~View() override { std::erase(views_, this); }
  bool started = false;

 private:
  std::vector<View*>& views_;
};

class ViewsBackend : public HeadlessBackend {
 public:
  std::unique_ptr<tk::ControlPeer> CreateWebViewPeer(web::WebBrowser& browser) override {
    return std::make_unique<View>(browser, views);
  }
  std::vector<View*> views;
};

class HeadlessDriver final : public Driver {
 public:
  HeadlessDriver() {
    tk::SetCurrentBackend(&backend_);
    application_ = std::make_unique<tk::Application>();
  }
  ~HeadlessDriver() override {
    application_.reset();
    tk::SetCurrentBackend(nullptr);
  }

  bool RunUntil(const std::function<bool()>& done, int timeout_ms) override {
    for (int waited = 0;; waited += kStepMs) {
      Settle();
      if (done()) return true;
      if (waited >= timeout_ms) return false;
      backend_.AdvanceTime(kStepMs);
    }
  }
  void PassTime(int ms) override {
    for (int passed = 0; passed < ms; passed += kStepMs) {
      Settle();
      backend_.AdvanceTime(kStepMs);
    }
    Settle();
  }
  // The clock moves only while a case waits: the timers due meanwhile run
  // then, in the order they fell due.
  void HoldTheLoop(int) override {}
  void Settle() override {
    // What was posted runs before an engine gets on with its load, as a real
    // engine's events come from the loop after the work queued before them.
    do backend_.Pump();
    while (StepEngines());
  }

  std::vector<std::u16string> DebugLines() override { return backend_.DebugLines(); }
  std::vector<std::u16string> Questions() override {
    std::vector<std::u16string> texts;
    for (const auto& q : backend_.questions) texts.push_back(q.text);
    return texts;
  }
  std::vector<std::u16string> OpenedUrls() override { return backend_.shell.opened_urls; }
  std::vector<std::u16string> ErrorBoxes() override { return backend_.error_boxes; }
  void AnswerNext(int answer) override { backend_.AnswerNext(answer); }

  tk::Form& MainForm() override {
    if (main_form_ == nullptr) main_form_ = &application_->CreateForm<tk::Form>();
    return *main_form_;
  }
  void ShowAndWait(tk::Form& form) override {
    form.Show();
    Settle();
  }
  void HideAndWait(tk::Form& form) override { form.Hide(); }
  WindowSeen Window(tk::Form& form) override {
    const tk::headless::HeadlessWindow& window = backend_.WindowOf(form);
    return {window.shown, window.bounds, window.own_taskbar_entry, window.stay_on_top, window.constraints};
  }
  CannotShow PlayersDrags() override {
    return "the headless platform has no pointer and no window manager: a drag on the frame is only recorded, "
           "and a window moves or sizes when a test says the platform did it";
  }
  void Drag(tk::Form&, int, int, int, int) override {}

  std::unique_ptr<web::WebBrowser> MakeView(tk::WinControl& parent) override {
    return std::make_unique<web::WebBrowser>(&parent);
  }
  std::unique_ptr<web::WebBrowser> MakeNativeView(tk::WinControl& parent) override { return MakeView(parent); }
  bool EngineExists(web::WebBrowser& view) override { return ViewOf(view).started; }
  void StartEngine(web::WebBrowser& view) override {
    View& v = ViewOf(view);
    if (v.started) return;
    v.started = true;
    v.StartEngine();
  }
  std::u16string Page(const std::string& name, const std::string& title) override {
    return Put(name, {FromUtf8(title), false});
  }
  std::u16string FailingPage(const std::string& name) override { return Put(name, {u"", true}); }
  void Mend(const std::string& name, const std::string& title) override { Page(name, title); }
  void FollowLink(web::WebBrowser& view, const std::u16string& url) override {
    InEngineEvent([&] { ViewOf(view).FollowLink(url); });
  }
  void OpenNewWindow(web::WebBrowser& view, const std::u16string& url) override {
    InEngineEvent([&] { ViewOf(view).OpenNewWindow(url); });
  }
  bool InsideEngineEvent(web::WebBrowser&) override { return in_engine_event_; }
  std::string ErrorPageShown(web::WebBrowser& view) override { return ViewOf(view).ErrorPage(); }
  NativeHandles Handles(web::WebBrowser& view) override { return {view.Handle(), view.PageHandle()}; }

 private:
  struct SitePage {
    std::u16string title;
    bool fails = false;
  };

  static View& ViewOf(web::WebBrowser& view) { return *static_cast<View*>(view.Peer()); }
  // Raises an engine's event, as the headless engine's own.
  void InEngineEvent(const std::function<void()>& event) {
    in_engine_event_ = true;
    event();
    in_engine_event_ = false;
  }
  std::u16string Put(const std::string& name, SitePage page) {
    std::u16string url = u"http://127.0.0.1:9/" + FromUtf8(name);
    site_[url] = std::move(page);
    return url;
  }
  // Completes or fails one view's load under way; false when none was.
  bool StepEngines() {
    for (View* view : backend_.views) {
      if (!view->started || !view->LoadUnderWay()) continue;
      const std::u16string url = *view->LoadUnderWay();
      const auto page = site_.find(url);
      InEngineEvent([&] {
        if (url == kBlankPage) {
          view->Complete(url);
        } else if (page != site_.end() && !page->second.fails) {
          view->Complete(url, page->second.title);
        } else {  // no such page, or a site that does not answer
          view->Fail(url, web::NavigationFailure::NoNetwork);
        }
      });
      return true;  // the windows' handlers may have ended views meanwhile
    }
    return false;
  }

  ViewsBackend backend_;
  std::unique_ptr<tk::Application> application_;
  tk::Form* main_form_ = nullptr;
  std::map<std::u16string, SitePage> site_;
  bool in_engine_event_ = false;
};

const BackendUnderTest kHeadless{"Headless", [] { return std::unique_ptr<Driver>(new HeadlessDriver); }};

}  // namespace

QUORVEL_CONTRACT_SUITES(kHeadless);

}  // namespace quorvel::contract
