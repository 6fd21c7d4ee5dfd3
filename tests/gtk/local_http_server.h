#pragma once
// A web server on 127.0.0.1 for the web view's tests, on threads of its
// own: each path answers with the status, type, headers and body it was
// given, anything else with 404. Every request's target is recorded, so
// that a test can look for one that must never come.
#include <gio/gio.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk::test {

class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string type = "text/html; charset=utf-8";
    std::string body;
    std::string headers;  // more header lines, each ending in "\r\n"
  };

  LocalHttpServer();  // listens on a free port
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Serve(const std::string& path, Answer answer);
  // An HTML page, 200.
  void Serve(const std::string& path, std::string html) { Serve(path, {200, "text/html; charset=utf-8", html, ""}); }
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Url(const std::string& path) const;
  // The request targets (path and query) seen so far, in order.
  std::vector<std::string> Requests() const;
  bool Requested(const std::string& path_prefix) const;

 private:
  static gboolean OnRun(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  void Reply(GSocketConnection* connection);

  mutable std::mutex lock_;  // guards answers_ and requests_
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  GObjectRef<GSocketService> service_;
  int port_ = 0;
};

}  // namespace quorvel::tk::gtk::test
