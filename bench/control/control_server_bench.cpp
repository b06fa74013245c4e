// How long a new client of the automation socket waits for its answer while other clients sit
// connected and idle beside it. The server is the real one; its handler answers at once, so what
// is measured is the server alone: taking the connection, reading the line, handing it to a
// worker and writing the answer back.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/control/control_server.h"

namespace {

int Connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    std::perror("connect");
    std::abort();
  }
  return fd;
}

// One request on a connection of its own, as a new client sends it.
void AskAfresh(const std::string& path) {
  const int fd = Connect(path);
  static const std::string kRequest = "{\"cmd\":\"state\"}\n";
  if (send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kRequest.size())) std::abort();
  char c = 0;
  while (recv(fd, &c, 1, 0) == 1 && c != '\n') {
  }
  close(fd);
}

void BM_NewClientAnswered(benchmark::State& state) {
  const auto idleClients = static_cast<std::size_t>(state.range(0));
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 2 * idleClients + 1024);
  setrlimit(RLIMIT_NOFILE, &limit);

  char folder[] = "/tmp/kq3-control-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  const std::string path = std::string(folder) + "/control.sock";
  {
    control::ControlServer server([](const nlohmann::json&) { return nlohmann::json{{"ok", true}, {"screen", 20}}; });
    if (!server.Listen(path).empty()) std::abort();
    std::vector<int> idle;
    for (std::size_t i = 0; i < idleClients; ++i) idle.push_back(Connect(path));
    AskAfresh(path);  // behind all of them: once it is answered, every idle client has been taken
    for (auto _ : state) AskAfresh(path);
    for (int fd : idle) close(fd);
  }
  std::filesystem::remove_all(folder);
  state.counters["idle_clients"] = static_cast<double>(idleClients);
}
BENCHMARK(BM_NewClientAnswered)->Arg(0)->Arg(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
