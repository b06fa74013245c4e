#include "frontend/control/control_server.h"
#include "frontend/control/requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using nlohmann::json;

// Records what the protocol asked for, in order, and answers with fixed values.
class RecordingTarget : public control::AutomationTarget {
 public:
  void Tap(int x, int y) override { Log("tap " + std::to_string(x) + "," + std::to_string(y)); }
  void Key(int vk) override { Log("key " + std::to_string(vk)); }
  void Command(int id) override { Log("command " + std::to_string(id)); }
  void Text(const std::string& t) override { Log("text " + t); }
  bool WaitIdle(int timeoutMs) override {
    Log("idle " + std::to_string(timeoutMs));
    return true;
  }
  std::optional<png::RgbImage> Capture(control::CaptureArea area) override {
    png::RgbImage image;
    image.width = 240;
    image.height = area == control::CaptureArea::Client ? 270 : 320;
    image.rgb.assign(static_cast<std::size_t>(image.width * image.height * 3), 0x40);
    return image;
  }
  json State() override { return {{"screen", 20}, {"view", "Main"}}; }
  json Dialogs() override { return json::array({{{"text", "AP#00A0F8123456 is not authorized."}}}); }
  std::string AnswerDialog(const std::string& button) override {
    Log("answer " + button);
    return {};
  }
  json Controls() override { return json::array(); }
  std::string ClickControl(int id, std::optional<int> select) override {
    if (id == 9999) return "no control 9999";
    Log("control " + std::to_string(id) + (select ? " select " + std::to_string(*select) : ""));
    return {};
  }
  void Quit() override { Log("quit"); }

  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void Log(std::string s) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(s));
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

class Client {
 public:
  explicit Client(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  }
  ~Client() { close(fd_); }
  bool connected() const { return connected_; }
  void SendRaw(const std::string& bytes) { ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  json Ask(const std::string& line) {
    SendRaw(line + "\n");
    return json::parse(ReadLine());
  }
  std::string ReadLine() {
    std::string line;
    char c;
    while (recv(fd_, &c, 1, 0) == 1 && c != '\n') line += c;
    return line;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class ControlServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kq3-ctl-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    path_ = (dir_ / "control.sock").string();
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Start() {
    server_ = std::make_unique<control::ControlServer>(
        [this](const json& r) { return control::HandleRequest(target_, r); });
    ASSERT_EQ(server_->Listen(path_), "");
  }

  std::filesystem::path dir_;
  std::string path_;
  RecordingTarget target_;
  std::unique_ptr<control::ControlServer> server_;
};

TEST_F(ControlServerTest, SocketIsOwnerOnly) {
  Start();
  struct stat st{};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ControlServerTest, AnswersEveryRequestOfTheProtocol) {
  Start();
  Client c(path_);
  ASSERT_TRUE(c.connected());
  const std::string shot = (dir_ / "shot.png").string();
  const struct {
    std::string request;
    bool ok;
    const char* call;  // what the analyzer was asked to do, or nullptr
  } cases[] = {
      {R"({"cmd":"tap","x":10,"y":269})", true, "tap 10,269"},
      {R"({"cmd":"tap","x":240,"y":0})", false, nullptr},
      {R"({"cmd":"tap","x":"1","y":0})", false, nullptr},
      {R"({"cmd":"key","key":"LEFT"})", true, "key 37"},
      {R"({"cmd":"key","key":"UP"})", true, "key 38"},
      {R"({"cmd":"key","key":"RIGHT"})", true, "key 39"},
      {R"({"cmd":"key","key":"DOWN"})", true, "key 40"},
      {R"({"cmd":"key","key":"ENTER"})", false, nullptr},
      {R"({"cmd":"command","id":32775})", true, "command 32775"},
      {R"({"cmd":"text","text":"02a0b1c2d3e4"})", true, "text 02a0b1c2d3e4"},
      {R"({"cmd":"idle","timeout_ms":250})", true, "idle 250"},
      {R"({"cmd":"idle","timeout_ms":-1})", false, nullptr},
      {R"({"cmd":"answer","button":"YES"})", true, "answer YES"},
      {R"({"cmd":"answer","button":"CANCEL"})", false, nullptr},
      {R"({"cmd":"control","id":1010})", true, "control 1010"},
      {R"({"cmd":"control","id":1003,"select":2})", true, "control 1003 select 2"},
      {R"({"cmd":"control","id":9999})", false, nullptr},
      {R"({"cmd":"screenshot","path":")" + shot + R"(","area":"display"})", true, nullptr},
      {R"({"cmd":"screenshot","path":")" + shot + R"(","area":"sideways"})", false, nullptr},
      {R"({"cmd":"state"})", true, nullptr},
      {R"({"cmd":"dialogs"})", true, nullptr},
      {R"({"cmd":"controls"})", true, nullptr},
      {R"({"cmd":"fly"})", false, nullptr},
      {R"({"cmd":"quit"})", true, "quit"},
  };
  for (const auto& c2 : cases) {
    const std::size_t before = target_.Calls().size();
    const json answer = c.Ask(c2.request);
    EXPECT_EQ(answer["ok"], c2.ok) << c2.request << " -> " << answer.dump();
    if (!c2.ok) {
      EXPECT_TRUE(answer["error"].is_string()) << c2.request;
    }
    const auto calls = target_.Calls();
    if (c2.call) {
      ASSERT_EQ(calls.size(), before + 1) << c2.request;
      EXPECT_EQ(calls.back(), c2.call);
    } else {
      EXPECT_EQ(calls.size(), before) << c2.request;
    }
  }
  png::RgbImage shotImage;
  ASSERT_EQ(png::ReadPng(shot, shotImage), "");
  EXPECT_EQ(shotImage.width, 240);
  EXPECT_EQ(shotImage.height, 320);
}

TEST_F(ControlServerTest, StateAndDialogsCarryTheAnalyzerAnswer) {
  Start();
  Client c(path_);
  const json state = c.Ask(R"({"cmd":"state"})");
  EXPECT_EQ(state["screen"], 20);
  EXPECT_EQ(state["view"], "Main");
  const json dialogs = c.Ask(R"({"cmd":"dialogs"})");
  EXPECT_EQ(dialogs["dialogs"][0]["text"], "AP#00A0F8123456 is not authorized.");
}

TEST_F(ControlServerTest, MalformedLinesGetAnErrorAndTheConnectionGoesOn) {
  Start();
  Client c(path_);
  for (const char* garbage : {"not json", "[1,2,3]", "{\"x\":1}", "{\"cmd\":5}", "{\"cmd\":\"tap\""}) {
    const json answer = c.Ask(garbage);
    EXPECT_EQ(answer["ok"], false) << garbage;
  }
  EXPECT_EQ(c.Ask(R"({"cmd":"key","key":"DOWN"})")["ok"], true);
}

// A number too big for the program's integers must be refused, not wrapped into a value that
// passes the range check and acts somewhere else.
TEST_F(ControlServerTest, IntegersBeyondIntAreRefusedNotWrapped) {
  Start();
  Client c(path_);
  for (const char* request : {
           R"({"cmd":"tap","x":4294967301,"y":5})",
           R"({"cmd":"tap","x":5,"y":-4294967291})",
           R"({"cmd":"command","id":4295000071})",
           R"({"cmd":"idle","timeout_ms":18446744073709551615})",
           R"({"cmd":"control","id":4294968306})",
           R"({"cmd":"control","id":1003,"select":4294967298})",
       }) {
    EXPECT_EQ(c.Ask(request)["ok"], false) << request;
  }
  EXPECT_TRUE(target_.Calls().empty());
  EXPECT_EQ(c.Ask(R"({"cmd":"tap","x":5,"y":5})")["ok"], true);
}

TEST_F(ControlServerTest, ClientsAreServedOnTheirOwn) {
  Start();
  Client quiet(path_);
  quiet.SendRaw("{\"cmd\":\"ta");  // half a line, then silence
  {
    Client rude(path_);
    rude.SendRaw("\x01\x02 garbage without end");
  }  // hangs up mid-line
  Client polite(path_);
  ASSERT_TRUE(polite.connected());
  EXPECT_EQ(polite.Ask(R"({"cmd":"key","key":"UP"})")["ok"], true);
  quiet.SendRaw("p\",\"x\":1,\"y\":2}\n");
  EXPECT_EQ(json::parse(quiet.ReadLine())["ok"], true);
}

TEST_F(ControlServerTest, AnOverlongLineIsRefused) {
  Start();
  Client c(path_);
  std::string huge(control::ControlServer::kMaxLineBytes + 10, 'a');
  c.SendRaw(huge);
  const json answer = json::parse(c.ReadLine());
  EXPECT_EQ(answer["ok"], false);
  Client next(path_);
  EXPECT_EQ(next.Ask(R"({"cmd":"state"})")["ok"], true);
}

TEST_F(ControlServerTest, ReplacesAStaleSocketButNeverAFile) {
  Start();
  server_.reset();
  // An earlier run that died leaves its socket file behind.
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path_.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);
  }
  Start();
  server_.reset();

  FILE* f = fopen(path_.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("precious", f);
  fclose(f);
  control::ControlServer other([](const json&) { return json{{"ok", true}}; });
  EXPECT_NE(other.Listen(path_), "");
  EXPECT_TRUE(std::filesystem::is_regular_file(path_));
}

}  // namespace
