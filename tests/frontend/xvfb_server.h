// A private X server for one test: Xvfb started on a display number it picks itself (-displayfd),
// so parallel tests never collide, and stopped again when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace frontend_test {

class XvfbServer {
 public:
  // Where Xvfb is looked for.
  static constexpr const char* XVFB_PATH = "/usr/bin/Xvfb";
  static bool IsInstalled();

  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts the server and waits until it takes connections; an empty string on success, else why
  // not. Afterwards Display() is its name (":N").
  std::string Start();
  const std::string& Display() const { return display_; }
  // Ends the server (also done on destruction); nothing when it does not run.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace frontend_test
