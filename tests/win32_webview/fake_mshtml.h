#pragma once
// Fake MSHTML objects: a document with its window, body and body style, and
// a plain dispatch object (a frame, a script result). They record what the
// code under test did to them and count the references it holds.
#include "platform/win32/windows_api.h"
#include <mshtml.h>

#include <string>
#include <vector>

#include "tests/win32_webview/fake_com.h"

namespace quorvel::testing {

std::u16string TextOf(BSTR text);

// Any IDispatch: a frame object or a value handed back.
class FakeDispatch : public FakeCom<IDispatch> {
 public:
  FakeDispatch() : FakeCom<IDispatch>({IID_IUnknown, IID_IDispatch}) {}
};

class FakeStyle : public FakeCom<IHTMLStyle> {
 public:
  FakeStyle();
  int border_width_puts = 0;
  std::u16string border_width = u"unset";
};

class FakeBody : public FakeCom<IHTMLElement> {
 public:
  FakeBody();
  FakeStyle* style = nullptr;  // none when null
};

struct ScriptRun {
  std::u16string code;
  std::u16string language;
};

class FakeWindow : public FakeCom<IHTMLWindow2> {
 public:
  FakeWindow();
  std::vector<ScriptRun> scripts;
  // Handed back as every script's result, for the caller to release.
  FakeDispatch result;
};

class FakeDocument : public FakeCom<IHTMLDocument2> {
 public:
  // `html` false: a document that is not HTML (it answers only IDispatch).
  explicit FakeDocument(bool html = true);
  FakeWindow* window = nullptr;  // none when null
  FakeBody* body = nullptr;      // none when null
  std::u16string title;
  std::u16string written;  // what write() was given since the last close()
  int closes = 0;
};

}  // namespace quorvel::testing
