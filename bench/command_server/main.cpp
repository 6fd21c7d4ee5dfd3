// Benchmark of the entry command server on loopback, measured in the same run
// against a minimal single-threaded epoll echo server, so that every figure is
// also given as a ratio to that reference.
//
//   command_server_bench [idle-seconds [idle-connections]]     (defaults 5 and the entry server's limit)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <thread>

#include "commands/command_server.h"
#include "common/ansi_text.h"
#include "idle_holder.h"
#include "load.h"
#include "process_usage.h"
#include "reference_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using quorvel::commands::CommandServer;
using quorvel::commands::ServerRole;

struct Target {
  const char* name;
  std::uint16_t port;
  bench::Exchange warm_up;
  std::function<bench::Exchange(int clients)> check;
};

void PrintRow(const char* what, double ours, double reference, const char* unit) {
  if (reference > 0)
    std::printf("  %-34s %12.3f %12.3f %-6s %8.2fx\n", what, ours, reference, unit, ours / reference);
  else
    std::printf("  %-34s %12.3f %12.3f %-6s %9s\n", what, ours, reference, unit, "n/a");
}

// CPU time of the whole process while `count` connections sit idle.
double IdleCpuPercent(std::uint16_t port, const bench::Exchange& warm_up, int count, int seconds) {
  bench::IdleClients idle(port, count);
  idle.RoundTrip(warm_up);
  const double cpu_before = bench::ProcessCpuSeconds();
  const auto wall_before = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpu = bench::ProcessCpuSeconds() - cpu_before;
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  return 100.0 * cpu / wall;
}

struct Footprint {
  double descriptors = 0;     // per connection
  double resident_bytes = 0;  // per connection
};

// What `count` idle connections, held by a child process, cost the server's
// process.
// Waits until the process's descriptor count has held still for a while, so
// that connections of an earlier phase no longer end during a measurement.
void SettleDescriptors() {
  std::size_t last = bench::OpenDescriptors();
  for (int still = 0; still < 5;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::size_t now = bench::OpenDescriptors();
    still = now == last ? still + 1 : 0;
    last = now;
  }
}

Footprint IdleFootprint(const char* self, std::uint16_t port, const bench::Exchange& warm_up, int count) {
  SettleDescriptors();
  const std::size_t descriptors_before = bench::OpenDescriptors();
  const std::size_t resident_before = bench::ResidentBytes();
  bench::IdleHolder holder(self, port, count, warm_up);
  // Every connection has had its reply; let the threads settle in their waits.
  SettleDescriptors();
  const double descriptors = static_cast<double>(bench::OpenDescriptors()) - static_cast<double>(descriptors_before);
  const double resident = static_cast<double>(bench::ResidentBytes()) - static_cast<double>(resident_before);
  return {descriptors / count, resident / count};
}

template <typename Server>
double StopMilliseconds(Server& server, std::uint16_t port, const bench::Exchange& warm_up, int count) {
  bench::IdleClients clients(port, count);
  clients.RoundTrip(warm_up);
  const auto before = Clock::now();
  server.Stop();
  return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc > 1 && std::string_view(argv[1]) == bench::kHoldIdleFlag)
    return bench::RunIdleHolderChild(argc - 2, argv + 2);
  const int idle_seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  bench::RaiseDescriptorLimit();

  std::uint16_t port = 0;
  CommandServer server(ServerRole::Entry, port, {nullptr, nullptr, [](std::u16string_view) {}});
  server.Start();
  bench::ReferenceServer reference;

  const std::string check = quorvel::ToUtf16Le(u"check");
  const std::string x = quorvel::ToUtf16Le(u"x");
  const bench::Exchange ours_warm_up{x, 9};  // echo prefix (8 bytes) and "x"
  const bench::Exchange reference_warm_up{x, x.size()};
  auto ours_check = [&](int clients) { return bench::Exchange{check, 6 + std::to_string(clients).size()}; };
  auto reference_check = [&](int) { return bench::Exchange{check, check.size()}; };

  std::printf("Entry command server vs. reference epoll echo server, loopback, \"check\" in UTF-16LE\n");
  std::printf("  %-34s %12s %12s %-6s %9s\n", "", "server", "reference", "", "ratio");
  // Up to the entry server's limit: beyond it clients are closed at once.
  for (int clients : {1, 64, static_cast<int>(quorvel::commands::kEntryConnectionLimit)}) {
    const auto duration = std::chrono::milliseconds(1500);
    const auto ours = bench::RunPingPong(server.Port(), clients, ours_warm_up, ours_check(clients), duration);
    const auto ref =
        bench::RunPingPong(reference.Port(), clients, reference_warm_up, reference_check(clients), duration);
    std::printf("%d client%s\n", clients, clients == 1 ? "" : "s");
    PrintRow("round trip, median", ours.median_us, ref.median_us, "us");
    PrintRow("round trip, 99th percentile", ours.p99_us, ref.p99_us, "us");
    PrintRow("requests per second", ours.requests_per_second, ref.requests_per_second, "1/s");
  }

  const double ours_idle = IdleCpuPercent(server.Port(), ours_warm_up, 200, idle_seconds);
  const double ref_idle = IdleCpuPercent(reference.Port(), reference_warm_up, 200, idle_seconds);
  std::printf("200 idle connections, %d s\n", idle_seconds);
  PrintRow("CPU, % of one core", ours_idle, ref_idle, "%");

  const int kIdleForFootprint =
      argc > 2 ? std::atoi(argv[2]) : static_cast<int>(quorvel::commands::kEntryConnectionLimit);
  const Footprint ours_footprint = IdleFootprint(argv[0], server.Port(), ours_warm_up, kIdleForFootprint);
  const Footprint ref_footprint = IdleFootprint(argv[0], reference.Port(), reference_warm_up, kIdleForFootprint);
  std::printf("%d idle connections, held by another process\n", kIdleForFootprint);
  PrintRow("descriptors per connection", ours_footprint.descriptors, ref_footprint.descriptors, "");
  PrintRow("resident memory per connection", ours_footprint.resident_bytes / 1024, ref_footprint.resident_bytes / 1024,
           "KiB");

  const double ours_stop = StopMilliseconds(server, server.Port(), ours_warm_up, 200);
  const double ref_stop = StopMilliseconds(reference, reference.Port(), reference_warm_up, 200);
  std::printf("stop with 200 connections\n");
  PrintRow("time to stop", ours_stop, ref_stop, "ms");
  return 0;
}
