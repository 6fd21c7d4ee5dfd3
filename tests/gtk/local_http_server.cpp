#include "tests/gtk/local_http_server.h"

#include <stdexcept>

namespace quorvel::tk::gtk::test {

namespace {
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}
}  // namespace

LocalHttpServer::LocalHttpServer() : service_(g_threaded_socket_service_new(8)) {
  g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  g_autoptr(GSocketAddress) any_port = g_inet_socket_address_new(loopback, 0);
  g_autoptr(GSocketAddress) bound = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), any_port, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr))
    throw std::runtime_error("the test's web server could not listen");
  port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_signal_connect(service_.get(), "run", G_CALLBACK(OnRun), this);
  g_socket_service_start(service_.get());
}

LocalHttpServer::~LocalHttpServer() {
  g_socket_service_stop(service_.get());
  g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
  g_signal_handlers_disconnect_by_data(service_.get(), this);
}

void LocalHttpServer::Serve(const std::string& path, Answer answer) {
  std::lock_guard guard(lock_);
  answers_[path] = std::move(answer);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::Requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

bool LocalHttpServer::Requested(const std::string& path_prefix) const {
  for (const auto& target : Requests())
    if (target.rfind(path_prefix, 0) == 0) return true;
  return false;
}

gboolean LocalHttpServer::OnRun(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
  static_cast<LocalHttpServer*>(self)->Reply(connection);
  return TRUE;
}

void LocalHttpServer::Reply(GSocketConnection* connection) {
  std::string target;
  {
    g_autoptr(GDataInputStream) in = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)));
    g_data_input_stream_set_newline_type(in, G_DATA_STREAM_NEWLINE_TYPE_ANY);
    for (bool first = true;; first = false) {
      g_autofree gchar* line = g_data_input_stream_read_line(in, nullptr, nullptr, nullptr);
      if (line == nullptr) break;
      const std::string text = line;
      if (text.empty()) break;
      if (first) {
        const auto start = text.find(' ');
        const auto end = text.find(' ', start + 1);
        if (start != std::string::npos) target = text.substr(start + 1, end - start - 1);
      }
    }
  }
  if (target.empty()) return;

  Answer answer;
  {
    std::lock_guard guard(lock_);
    requests_.push_back(target);
    const auto found = answers_.find(target.substr(0, target.find('?')));
    if (found != answers_.end())
      answer = found->second;
    else
      answer = {404, "text/plain", "no such page", ""};
  }
  const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                            "\r\nContent-Type: " + answer.type +
                            "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n" +
                            answer.headers + "\r\n" + answer.body;
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  g_output_stream_write_all(out, reply.data(), reply.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
}

}  // namespace quorvel::tk::gtk::test
