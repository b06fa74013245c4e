// Arbitrary bytes from a client of the automation socket, through the real server (its line
// splitting, parsing and the catch around the handler) into the request handler. Whatever a
// client sends, each request line gets one answer line that is a JSON object, and nothing crashes.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "frontend/control/control_server.h"
#include "frontend/control/requests.h"
#include "recording_target.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// One server for the whole run: starting one per input would spend the time on threads and
// socket files instead of on the requests.
class Server {
 public:
  Server() : server_([this](const nlohmann::json& request) { return control::HandleRequest(target_, request); }) {
    path_ = std::filesystem::temp_directory_path() / ("kq3-control-fuzz-" + std::to_string(getpid()) + ".sock");
    if (!server_.Listen(path_.string()).empty()) Fail("cannot listen on the fuzz socket");
  }

  // Sends the bytes as one client would, then reads every answer until the server hangs up.
  std::string Exchange(const std::uint8_t* data, std::size_t size) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = path_.string();
    path.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) Fail("cannot connect");
    // libFuzzer's time-out alarm interrupts calls now and then; an interrupted call is made again,
    // or the exchange would end while the server still works on it, and the leak check after the
    // input would take what the server holds for the connection as lost.
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the server may hang up early, e.g. on a line too long
      sent += static_cast<std::size_t>(n);
    }
    // The last line may lack its line feed; a client that means it to count ends it.
    if (sent == size) send(fd, "\n", 1, MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    std::string answers;
    char chunk[4096];
    for (;;) {
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      answers.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return answers;
  }

 private:
  fuzzing::RecordingTarget target_;
  control::ControlServer server_;
  std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server server;
  const std::string answers = server.Exchange(data, size);
  std::size_t start = 0;
  for (std::size_t end; (end = answers.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto answer = nlohmann::json::parse(answers.substr(start, end - start), nullptr, false);
    if (!answer.is_object() || !answer.contains("ok")) Fail("an answer that is not a JSON object with \"ok\"");
  }
  if (start != answers.size()) Fail("an answer without its line feed");
  return 0;
}
