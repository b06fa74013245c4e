// kq3: the analyzer's program. Reads the command line, prepares the device's folder, clock and
// sound, starts the virtual board when asked, and runs the application in a window or headless,
// with the automation socket when asked.
#include "app/automation_bridge.h"
#include "app/command_line.h"
#include "app/demo_board.h"
#include "app/kq3_app.h"
#include "app/main_frame.h"
#include "app/root_folder.h"
#include "app/run_settings.h"
#include "frontend/control/control_server.h"
#include "frontend/control/requests.h"
#include "frontend/headless/headless_frontend.h"
#include "frontend/sdl/sdl_frontend.h"
#include "platform/sound/audio_backend.h"
#include "platform/sys/clock.h"
#include "platform/sys/file_root.h"
#include "platform/window/app.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <thread>

namespace {

constexpr int kExitBadUsage = 2;

int Fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kExitBadUsage;
}

// SIGINT and SIGTERM end the program the clean way, from a thread of their own, so the frame's
// destructor still stops the receive thread and writes out the capture log.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGUSR1);  // only the destructor sends it, to end the waiter
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);  // before any other thread exists
  }
  void Start(window::App& app) {
    waiter_ = std::thread([this, &app] {
      int signal = 0;
      while (sigwait(&set_, &signal) == 0) {
        if (signal == SIGUSR1) return;
        app.Quit(0);
      }
    });
  }
  // Ends the waiter; a stop request that is being handled is finished first. Called while the
  // App it quits still exists.
  void Stop() {
    if (waiter_.joinable()) {
      pthread_kill(waiter_.native_handle(), SIGUSR1);
      waiter_.join();
    }
  }
  ~StopSignals() { Stop(); }

 private:
  sigset_t set_{};
  std::thread waiter_;
};

// True when SIGINT or SIGTERM came: blocked from the start, they wait until taken here or by
// StopSignals' waiter.
bool StopSignalCame() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  const timespec now{0, 0};
  return sigtimedwait(&stop, nullptr, &now) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::ParseCommandLine(args);
  switch (parsed.action) {
    case app::Action::Help:
      std::fputs(app::UsageText().c_str(), stdout);
      return 0;
    case app::Action::Version:
      std::fputs(app::VersionText().c_str(), stdout);
      return 0;
    case app::Action::Fail:
      return Fail(parsed.error);
    case app::Action::Run:
      break;
  }
  app::Options options = parsed.options;
  // A root folder made new for this run comes with the shipped click file, as a new unit does; one
  // that exists is taken as it is.
  const std::string root = options.root.empty() ? app::DefaultRoot() : options.root;
  if (root.empty()) return Fail("kq3: no root folder: neither HOME nor an absolute XDG_DATA_HOME is set; give one with --root DIR");
  if (const sys::Status prepared = app::PrepareNewRoot(root); !prepared) return Fail(prepared.Reason());
  if (const sys::Status usable = app::CheckPaths(options); !usable) return Fail(usable.Reason());

  sys::FileRoot::Instance().SetRoot(root);
  if (options.clock) {
    const auto& c = *options.clock;
    sys::Clock::Instance().SetLocalStart({c.year, c.month, c.day, c.hour, c.minute, c.second});
  }
  StopSignals stopSignals;  // blocks the signals for every thread made from here on

  window::App windowApp;
  app::AutomationBridge bridge(windowApp);
  control::ControlServer controlServer(
      [&bridge](const nlohmann::json& request) { return control::HandleRequest(bridge, request); });
  if (!options.controlPath.empty()) {
    if (const std::string error = controlServer.Listen(options.controlPath); !error.empty())
      return Fail("kq3: --control: " + error);
  }

  if (const sys::Status audio = sound::SelectBackend(options.audio); !audio)
    return Fail("kq3: --audio: " + audio.Reason());
  if (const std::string notice = sound::BackendNotice(); !notice.empty())
    std::fprintf(stderr, "kq3: --audio %s: %s\n", options.audio.c_str(), notice.c_str());

  app::DemoBoard demoBoard;
  app::RunSettings& settings = app::CurrentRunSettings();
  settings.portPath = options.port;
  settings.companion = options.companion;
  if (options.demo || options.radio) {
    const std::string error = demoBoard.Start(app::BoardCommandFor(options), StopSignalCame);
    if (!error.empty() || demoBoard.StoppedWhileStarting()) {
      // A control client may be waiting on the user-interface thread, which never ran: quitting
      // releases it, so the server can stop.
      windowApp.Quit(error.empty() ? 0 : kExitBadUsage);
      controlServer.Stop();
      return error.empty() ? 0 : Fail(error);
    }
    settings.portPath = demoBoard.DevicePath();
  }

  std::unique_ptr<window::Frontend> frontend;
  if (options.headless) {
    frontend = std::make_unique<frontend::HeadlessFrontend>();
  } else {
    sys::Result<std::unique_ptr<frontend::SdlFrontend>> window =
        frontend::SdlFrontend::Create(windowApp, options.scale);
    if (!window) return Fail("kq3: " + window.Reason() + "; --headless runs without one");
    frontend = std::move(*window);
  }
  stopSignals.Start(windowApp);

  app::CKq3App theApp;
  const int exitCode = windowApp.Run(*frontend, [&theApp] { return theApp.InitInstance(); });
  // A stop signal that came as the loop ended must not reach the App once it is gone.
  stopSignals.Stop();
  theApp.ExitInstance();
  controlServer.Stop();
  demoBoard.Stop();
  sound::ShutdownBackend();
  return exitCode;
}
