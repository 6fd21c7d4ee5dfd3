// quorvel-cmd: sends one command (or a raw byte file) to a launcher's local
// command port exactly as a game page would, prints the reply and says when
// the server closed the connection.
#include <asio.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "commands/socket_open.h"
#include "common/ansi_text.h"

namespace {

constexpr const char* kUsage = R"(Usage: quorvel-cmd [options] ITEM [ITEM...]
       quorvel-cmd [options] --policy
       quorvel-cmd [options] --file PATH

Sends one message to a launcher's command server on 127.0.0.1 and prints what
comes back, decoded from code page 936. Several ITEMs are joined with "#" as
they stand (quote an item that holds blanks yourself, as a page must); the
command goes out as UTF-16LE, as the pages send it.

Options:
  --entry          the entry server, port 3581 (the default)
  --game           the game server, port 10803
  --port N         any other port (a launcher that found its port taken
                   climbs to the next one)
  --host ADDRESS   another address than 127.0.0.1
  --policy         send the 8-bit Flash policy request "<policy-file-request/>"
                   with a trailing zero byte
  --file PATH      send the bytes of PATH as they are
  --wait MS        how long to wait for more reply bytes (default 500)
  --hex            print the reply as hexadecimal bytes as well
  --help           this text

Commands of both servers (UTF-16LE, items separated by "#"; an item with
blanks goes in double quotes, "" inside is one quote):
  check                          reply "count:" and the number of connections
  <policy-file-request/>         as 8-bit text (use --policy): the socket
                                 policy, then the server closes
  anything else                  reply "服务器：" and the command as sent
Entry server only:
  jumpto#client://loadgame|URL   the server-list view navigates to URL (the
                                 first 18 characters of item 1 are dropped);
                                 no reply
Game server only:
  showTip#TITLE#TEXT#ICON        tray balloon; ICON 0 none, 1 info, 2 warning,
                                 3 error, other numbers keep the last icon;
                                 no reply
A malformed command (a missing item, an icon that is not a number) makes the
server close the connection without a reply.

Examples:
  quorvel-cmd check
  quorvel-cmd --game showTip '"New mail"' '"You have mail"' 1
  quorvel-cmd jumpto 'client://loadgame|http://example.test/play'
)";

struct Options {
  std::string host = "127.0.0.1";
  std::uint16_t port = 3581;
  std::string message;
  int wait_ms = 500;
  bool hex = false;
};

[[noreturn]] void UsageError(const std::string& what) {
  std::cerr << "quorvel-cmd: " << what << "\nTry quorvel-cmd --help\n";
  std::exit(2);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Options Parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> items;
  std::optional<std::string> raw;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) UsageError(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--entry") {
      options.port = 3581;
    } else if (arg == "--game") {
      options.port = 10803;
    } else if (arg == "--port") {
      const std::string text = value();
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) UsageError("bad port: " + text);
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--host") {
      options.host = value();
    } else if (arg == "--policy") {
      raw = std::string("<policy-file-request/>\0", 23);
    } else if (arg == "--file") {
      const std::string path = value();
      raw = ReadFile(path);
      if (!raw) UsageError("cannot read " + path);
    } else if (arg == "--wait") {
      options.wait_ms = std::atoi(value().c_str());
    } else if (arg == "--hex") {
      options.hex = true;
    } else if (arg.starts_with("--")) {
      UsageError("unknown option " + arg);
    } else {
      items.push_back(arg);
    }
  }
  if (raw && !items.empty()) UsageError("give a command or --policy/--file, not both");
  if (raw) {
    options.message = *raw;
  } else {
    if (items.empty()) UsageError("no command given");
    std::string command;
    for (std::size_t k = 0; k < items.size(); ++k) command += (k ? "#" : "") + items[k];
    options.message = quorvel::ToUtf16Le(quorvel::FromUtf8(command));
  }
  if (options.message.empty()) UsageError("the message is empty");
  return options;
}

}  // namespace

int main(int argc, char** argv) try {
  const Options options = Parse(argc, argv);
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  try {
    const asio::ip::tcp::endpoint server(asio::ip::make_address(options.host), options.port);
    socket = quorvel::commands::OpenClientSocket(io, server.protocol());
    socket.connect(server);
    asio::write(socket, asio::buffer(options.message));
  } catch (const std::exception& e) {
    std::cerr << "quorvel-cmd: " << options.host << ":" << options.port << ": " << e.what() << "\n";
    return 1;
  }

  // Read until the server closes or stays quiet for the waiting time.
  std::string reply;
  bool closed = false;
  std::string close_reason;
  char chunk[4096];
  asio::steady_timer quiet(io);
  std::function<void()> read_more = [&] {
    quiet.expires_after(std::chrono::milliseconds(options.wait_ms));
    quiet.async_wait([&](const asio::error_code& ec) {
      if (!ec) socket.cancel();
    });
    socket.async_read_some(asio::buffer(chunk), [&](const asio::error_code& ec, std::size_t n) {
      reply.append(chunk, n);
      if (ec == asio::error::operation_aborted) return;  // quiet long enough
      quiet.cancel();
      if (ec) {
        closed = true;
        if (ec != asio::error::eof) close_reason = ec.message();
        return;
      }
      read_more();
    });
  };
  read_more();
  io.run();

  if (!reply.empty()) {
    std::cout << quorvel::ToUtf8(quorvel::FromAnsi(reply)) << "\n";
    if (options.hex) {
      for (unsigned char byte : reply) std::printf("%02X ", byte);
      std::printf("\n");
    }
  } else {
    std::cerr << "(no reply)\n";
  }
  if (closed) {
    std::cerr << "(the server closed the connection" << (close_reason.empty() ? "" : ": " + close_reason) << ")\n";
  }
  std::cout.flush();
  return 0;
} catch (const std::exception& e) {
  // Whatever else fails (no memory, the system's sockets): a line, not an abort.
  std::cerr << "quorvel-cmd: " << e.what() << "\n";
  return 1;
}
