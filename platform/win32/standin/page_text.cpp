#include "platform/win32/standin/page_text.h"

#include <optional>

namespace quorvel::tk::win32::standin {
namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The position of `what` (lower case) in `text` from `from` on, in any case.
size_t FindNoCase(std::u16string_view text, std::u16string_view what, size_t from = 0) {
  if (what.size() > text.size()) return std::u16string_view::npos;
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < what.size() && Lower(text[i + j]) == what[j]) ++j;
    if (j == what.size()) return i;
  }
  return std::u16string_view::npos;
}

std::u16string Decoded(std::u16string_view text) {
  struct Entity {
    std::u16string_view name;
    char16_t c;
  };
  static constexpr Entity kEntities[] = {{u"&amp;", u'&'},  {u"&lt;", u'<'},   {u"&gt;", u'>'},
                                         {u"&quot;", u'"'}, {u"&#39;", u'\''}, {u"&nbsp;", u' '}};
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == u'&') {
      for (const Entity& e : kEntities) {
        if (text.substr(i, e.name.size()) == e.name) {
          out += e.c;
          i += e.name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// The text of an element's content with its tags left out and its spaces
// run together.
std::u16string PlainText(std::u16string_view html) {
  std::u16string out;
  bool in_tag = false, space = false;
  for (char16_t c : html) {
    if (c == u'<') in_tag = true;
    if (!in_tag) {
      const bool blank = c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
      if (blank) {
        space = !out.empty();
      } else {
        if (space) out += u' ';
        space = false;
        out += c;
      }
    }
    if (c == u'>') in_tag = false;
  }
  return Decoded(out);
}

// The value of attribute `name` (lower case) in the start tag `tag`.
std::optional<std::u16string> Attribute(std::u16string_view tag, std::u16string_view name) {
  for (size_t at = FindNoCase(tag, name); at != std::u16string_view::npos; at = FindNoCase(tag, name, at + 1)) {
    const char16_t before = at > 0 ? tag[at - 1] : u' ';
    if (before != u' ' && before != u'\t' && before != u'\n') continue;
    size_t i = at + name.size();
    while (i < tag.size() && tag[i] == u' ') ++i;
    if (i >= tag.size() || tag[i] != u'=') continue;
    ++i;
    while (i < tag.size() && tag[i] == u' ') ++i;
    if (i >= tag.size()) return std::u16string();
    if (tag[i] == u'"' || tag[i] == u'\'') {
      const size_t end = tag.find(tag[i], i + 1);
      return Decoded(tag.substr(i + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - i - 1));
    }
    size_t end = i;
    while (end < tag.size() && tag[end] != u' ' && tag[end] != u'>') ++end;
    return Decoded(tag.substr(i, end - i));
  }
  return std::nullopt;
}

}  // namespace

PageText ReadPage(std::u16string_view html) {
  PageText page;
  if (const size_t open = FindNoCase(html, u"<title"); open != std::u16string_view::npos) {
    const size_t start = html.find(u'>', open);
    const size_t end = FindNoCase(html, u"</title", start);
    if (start != std::u16string_view::npos && end != std::u16string_view::npos)
      page.title = PlainText(html.substr(start + 1, end - start - 1));
  }
  for (size_t at = FindNoCase(html, u"<a"); at != std::u16string_view::npos; at = FindNoCase(html, u"<a", at + 2)) {
    if (at + 2 < html.size() && html[at + 2] != u' ' && html[at + 2] != u'\n' && html[at + 2] != u'\t') continue;
    const size_t tag_end = html.find(u'>', at);
    if (tag_end == std::u16string_view::npos) break;
    const std::u16string_view tag = html.substr(at, tag_end - at);
    const auto href = Attribute(tag, u"href");
    if (!href) continue;
    const size_t close = FindNoCase(html, u"</a", tag_end);
    PageLink link;
    link.href = *href;
    link.text = PlainText(html.substr(tag_end + 1, close == std::u16string_view::npos ? 0 : close - tag_end - 1));
    const auto target = Attribute(tag, u"target");
    link.new_window = target && *target == u"_blank";
    page.links.push_back(std::move(link));
  }
  return page;
}

std::u16string Resolve(std::u16string_view base, std::u16string_view href) {
  const size_t colon = href.find(u':');
  const size_t first_stop = href.find_first_of(u"/?#");
  if (colon != std::u16string_view::npos && colon > 1 && colon < first_stop) return std::u16string(href);
  const size_t scheme_end = base.find(u"://");
  if (scheme_end == std::u16string_view::npos) return std::u16string(href);
  const size_t path_start = base.find(u'/', scheme_end + 3);
  const std::u16string_view origin = base.substr(0, path_start);
  if (href.starts_with(u"//")) return std::u16string(base.substr(0, scheme_end + 1)) + std::u16string(href);
  if (href.starts_with(u"/")) return std::u16string(origin) + std::u16string(href);
  std::u16string_view path = path_start == std::u16string_view::npos ? u"/" : base.substr(path_start);
  if (href.starts_with(u"?") || href.starts_with(u"#")) {
    path = path.substr(0, path.find_first_of(href.starts_with(u"?") ? u"?#" : u"#"));
    return std::u16string(origin) + std::u16string(path) + std::u16string(href);
  }
  path = path.substr(0, path.find_first_of(u"?#"));
  return std::u16string(origin) + std::u16string(path.substr(0, path.rfind(u'/') + 1)) + std::u16string(href);
}

}  // namespace quorvel::tk::win32::standin
