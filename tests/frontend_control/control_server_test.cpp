#include "frontend/control/control_server.h"
#include "frontend/control/requests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/polling.h"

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
  // Not logged, so the screenshot cases expect no recorded call. The height tells the areas apart,
  // 270 rows for the client area and 320 otherwise, and a test can read it from the written PNG.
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
    // A non-empty string means failure. It is returned before logging, so a refused control leaves
    // no call behind.
    if (id == 9999) return "no control 9999";
    Log("control " + std::to_string(id) + (select ? " select " + std::to_string(*select) : ""));
    return {};
  }
  void Quit() override { Log("quit"); }

  // Returns a copy made under the lock, so a test can go through it while the server may still be
  // logging.
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void Log(std::string s) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(s));
  }
  // Requests are handled on a thread other than the test's, so calls_ is touched only with this
  // held.
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

class Client {
 public:
  explicit Client(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A server that never answers fails the test instead of hanging it.
    const timeval deadline{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  }
  ~Client() { close(fd_); }
  bool connected() const { return connected_; }
  // What the socket takes of the bytes without waiting; -1 when it takes nothing now.
  ssize_t SendSome(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT); }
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
    // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a string
    // literal.
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    path_ = (dir_ / "control.sock").string();
  }
  void TearDown() override {
    // The server stops first, while its socket file and folder still exist.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Start() {
    server_ = std::make_unique<control::ControlServer>(
        [this](const json& r) { return control::HandleRequest(target_, r); });
    // Listen returns an empty string on success, else the reason.
    ASSERT_EQ(server_->Listen(path_), "");
  }

  std::filesystem::path dir_;
  std::string path_;
  RecordingTarget target_;
  // Declared after target_ and so destroyed before it, because the handler uses target_ through
  // the captured this.
  std::unique_ptr<control::ControlServer> server_;
};

TEST_F(ControlServerTest, SocketIsOwnerOnly) {
  Start();
  struct stat st{};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // Masking with 0777 drops the file type bits and leaves the permissions: read and write for the
  // owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// All cases share one connection, so a refused request must not disturb those after it. The taps
// probe the edge of the 240 by 270 client area: y 269 is the last row and passes, x 240 is one
// past the last column and is refused.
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
    // Comparing the count before and after shows that an accepted action reached the target
    // exactly once and that a refused or read-only request logged nothing.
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
  // The picture comes from the "display" case and must have survived the refused "sideways"
  // request for the same path. 320 rows show that the whole display was captured, not the 270 rows
  // of the client area.
  png::RgbImage shotImage;
  ASSERT_EQ(png::ReadPng(shot, shotImage), "");
  EXPECT_EQ(shotImage.width, 240);
  EXPECT_EQ(shotImage.height, 320);
}

TEST_F(ControlServerTest, StateAndDialogsCarryTheAnalyzerAnswer) {
  Start();
  Client c(path_);
  // The members of the state stand at the top level of the answer, while the message boxes come as
  // an array under "dialogs".
  const json state = c.Ask(R"({"cmd":"state"})");
  EXPECT_EQ(state["screen"], 20);
  EXPECT_EQ(state["view"], "Main");
  const json dialogs = c.Ask(R"({"cmd":"dialogs"})");
  EXPECT_EQ(dialogs["dialogs"][0]["text"], "AP#00A0F8123456 is not authorized.");
}

TEST_F(ControlServerTest, MalformedLinesGetAnErrorAndTheConnectionGoesOn) {
  Start();
  Client c(path_);
  // In order: no JSON at all, JSON that is not an object, an object without "cmd", a "cmd" that is
  // not a string, and an object cut off before its closing brace.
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
  // Cut to 32 bits, most of these would look valid: 4294967301 is 2^32 + 5 and would become 5,
  // 4295000071 would become command 32775, and 4294968306 would become control 1010. The time-out
  // is 2^64 - 1, which would become -1.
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
  // Checked before the last request, whose tap is accepted and logged. That tap uses the 5 the
  // first number would have wrapped to, so only the size caused the refusal.
  EXPECT_TRUE(target_.Calls().empty());
  EXPECT_EQ(c.Ask(R"({"cmd":"tap","x":5,"y":5})")["ok"], true);
}

TEST_F(ControlServerTest, ClientsAreServedOnTheirOwn) {
  Start();
  // Keeps its connection open with an unfinished request while the other two come and go; a server
  // that waited for it would never answer the polite client.
  Client quiet(path_);
  quiet.SendRaw("{\"cmd\":\"ta");  // half a line, then silence
  {
    Client rude(path_);
    rude.SendRaw("\x01\x02 garbage without end");
  }  // hangs up mid-line
  Client polite(path_);
  ASSERT_TRUE(polite.connected());
  EXPECT_EQ(polite.Ask(R"({"cmd":"key","key":"UP"})")["ok"], true);
  // Completes the line begun above to {"cmd":"tap","x":1,"y":2}. It only parses if the server kept
  // the first half for this connection and mixed in nothing from the others.
  quiet.SendRaw("p\",\"x\":1,\"y\":2}\n");
  EXPECT_EQ(json::parse(quiet.ReadLine())["ok"], true);
}

TEST_F(ControlServerTest, AnOverlongLineIsRefused) {
  Start();
  Client c(path_);
  // Ten bytes over the limit and without a line feed, so the server has to refuse by length alone
  // instead of waiting for the line to end.
  std::string huge(control::ControlServer::kMaxLineBytes + 10, 'a');
  c.SendRaw(huge);
  const json answer = json::parse(c.ReadLine());
  EXPECT_EQ(answer["ok"], false);
  // A new connection, since the server may hang up on the one that sent too much.
  Client next(path_);
  EXPECT_EQ(next.Ask(R"({"cmd":"state"})")["ok"], true);
}

TEST_F(ControlServerTest, ReplacesAStaleSocketButNeverAFile) {
  Start();
  // Stopping removes the socket file; otherwise the bind below would fail because the path is
  // taken.
  server_.reset();
  // An earlier run that died leaves its socket file behind.
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path_.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // Closing the descriptor does not remove the file that bind made. The path now names a socket
    // nobody listens on, which the next Start has to replace.
    close(fd);
  }
  Start();
  server_.reset();

  FILE* f = fopen(path_.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("precious", f);
  fclose(f);
  control::ControlServer other([](const json&) { return json{{"ok", true}}; });
  // A regular file is not a leftover socket, so Listen must fail and leave it in place.
  EXPECT_NE(other.Listen(path_), "");
  EXPECT_TRUE(std::filesystem::is_regular_file(path_));
}

// A second analyzer started on the same path must leave the first one's socket alone: its
// clients would be cut off, and the first one's exit would then remove the second one's socket.
TEST_F(ControlServerTest, ALiveSocketIsNeverTakenOver) {
  Start();
  struct stat before{};
  ASSERT_EQ(lstat(path_.c_str(), &before), 0);
  {
    control::ControlServer second([](const json&) { return json{{"ok", true}, {"second", true}}; });
    const std::string refusal = second.Listen(path_);
    // The message must name the path and stay on a single line.
    EXPECT_NE(refusal.find("another program is serving on " + path_), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
  }  // its Stop must not remove the first one's socket either
  struct stat after{};
  ASSERT_EQ(lstat(path_.c_str(), &after), 0);
  // The same inode means the file was not removed and made anew under the same name.
  EXPECT_EQ(after.st_ino, before.st_ino);
  Client c(path_);
  ASSERT_TRUE(c.connected());
  const json answer = c.Ask(R"({"cmd":"state"})");
  EXPECT_EQ(answer["view"], "Main");
  // Only the second server's handler adds this member, so its absence shows that the first one
  // answered.
  EXPECT_FALSE(answer.contains("second"));
}

// Whatever made the path another program's since (the file removed and bound again), the socket
// there is not ours to remove when we stop.
TEST_F(ControlServerTest, StopRemovesOnlyTheSocketItMade) {
  Start();
  // Only the name goes; the first server still holds its socket, but the path is free for another
  // to bind.
  ASSERT_EQ(unlink(path_.c_str()), 0);
  control::ControlServer later([](const json&) { return json{{"ok", true}, {"later", true}}; });
  ASSERT_EQ(later.Listen(path_), "");
  // The first server stops while the path holds the later one's socket, so it must notice that the
  // file there is no longer its own.
  server_.reset();
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path_)));
  Client c(path_);
  ASSERT_TRUE(c.connected());
  EXPECT_EQ(c.Ask(R"({"cmd":"state"})")["later"], true);
  // This server made the file now at the path, so its own Stop does remove it.
  later.Stop();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path_)));
}

// A screenshot renames its picture over the path: over a device, a FIFO, a socket or a folder
// that would take the thing away from whoever uses it, so only a regular file may be replaced.
TEST_F(ControlServerTest, ScreenshotReplacesOnlyARegularFile) {
  namespace fs = std::filesystem;
  const fs::path fifo = dir_ / "fifo", device = dir_ / "null-device", folder = dir_ / "folder",
                 socketFile = dir_ / "socket", regular = dir_ / "old.png", fresh = dir_ / "new.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A device node of our own, a copy of /dev/null's numbers; /dev itself is never touched.
  struct stat null{};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0600, null.st_rdev), 0)
      << "making a device node needs root: " << std::strerror(errno);
  ASSERT_TRUE(fs::create_directory(folder));
  const int bound = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketFile.c_str());
  // bind alone creates the socket file; nobody needs to listen, as only the file type matters
  // here.
  ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  std::ofstream(regular) << "an old picture";

  const struct {
    fs::path path;
    bool ok;
    fs::file_type typeAfter;
  } cases[] = {
      {fifo, false, fs::file_type::fifo},           {device, false, fs::file_type::character},
      {folder, false, fs::file_type::directory},    {socketFile, false, fs::file_type::socket},
      {regular, true, fs::file_type::regular},      {fresh, true, fs::file_type::regular},
  };
  Start();
  Client c(path_);
  for (const auto& shot : cases) {
    // Building the request with json escapes the path correctly. The area is left out, which must
    // be accepted as well.
    const json answer = c.Ask(json{{"cmd", "screenshot"}, {"path", shot.path.string()}}.dump());
    EXPECT_EQ(answer["ok"], shot.ok) << shot.path << " -> " << answer.dump();
    // symlink_status looks at the path itself and does not follow a link, so a link put in its
    // place would show.
    EXPECT_EQ(fs::symlink_status(shot.path).type(), shot.typeAfter) << shot.path;
    if (!shot.ok) {
      EXPECT_NE(answer.value("error", "").find("not a regular file"), std::string::npos) << answer.dump();
      continue;
    }
    png::RgbImage image;
    EXPECT_EQ(png::ReadPng(shot.path.string(), image), "") << shot.path;
  }
  struct stat deviceAfter{};
  ASSERT_EQ(stat(device.c_str(), &deviceAfter), 0);
  EXPECT_TRUE(S_ISCHR(deviceAfter.st_mode));
  // The type alone would not reveal a different device node; equal device numbers do show it is
  // still the same device.
  EXPECT_EQ(deviceAfter.st_rdev, null.st_rdev);
  close(bound);
  // Nothing was left beside the pictures.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
  // A leftover temporary file would appear here as an extra name. control.sock belongs in the set
  // because the server is still running.
  EXPECT_EQ(names, (std::set<std::string>{"control.sock", "fifo", "null-device", "folder", "socket", "old.png",
                                          "new.png"}));
}

// Whoever may write the folder can plant links at the names a writer might use for its temporary
// file; the picture must never go through one of them to the file it points at.
TEST_F(ControlServerTest, ScreenshotNeverWritesThroughAPlantedLink) {
  namespace fs = std::filesystem;
  const fs::path victim = dir_ / "victim.txt", shot = dir_ / "shot.png";
  std::ofstream(victim) << "precious";
  // Each link points at the victim, so a writer that simply opened one of these names would
  // overwrite that file.
  for (const char* suffix : {".part", ".tmp", ".new", "~", ".png.part"})
    fs::create_symlink(victim, shot.string() + suffix);
  Start();
  Client c(path_);
  const json answer = c.Ask(json{{"cmd", "screenshot"}, {"path", shot.string()}}.dump());
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  std::string kept;
  std::getline(std::ifstream(victim), kept);
  EXPECT_EQ(kept, "precious");
  png::RgbImage image;
  EXPECT_EQ(png::ReadPng(shot.string(), image), "");
  // The links must still be there as links, neither removed nor replaced by a picture.
  for (const char* suffix : {".part", ".tmp", ".new", "~", ".png.part"})
    EXPECT_TRUE(fs::is_symlink(shot.string() + suffix)) << suffix;
}

// Requests sent together are answered one by one in the order sent, each after the one before.
TEST_F(ControlServerTest, LinesSentTogetherAreAnsweredInOrder) {
  Start();
  Client c(path_);
  c.SendRaw("{\"cmd\":\"key\",\"key\":\"UP\"}\n\n{\"cmd\":\"fly\"}\r\n{\"cmd\":\"tap\",\"x\":1,\"y\":2}\n{\"cmd\":\"state\"}\n");
  EXPECT_EQ(json::parse(c.ReadLine())["ok"], true);
  EXPECT_EQ(json::parse(c.ReadLine())["ok"], false);
  EXPECT_EQ(json::parse(c.ReadLine())["ok"], true);
  EXPECT_EQ(json::parse(c.ReadLine())["view"], "Main");
  EXPECT_EQ(target_.Calls(), (std::vector<std::string>{"key 38", "tap 1,2"}));
}

// A client that sends requests and never reads the answers holds up nobody: its answers wait for
// it, and everyone else is served.
TEST_F(ControlServerTest, AClientThatNeverReadsHoldsUpNoOne) {
  Start();
  Client deaf(path_);
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "{\"cmd\":\"dialogs\"}\n";
  // Far more answers than the socket's buffers hold; the server stops reading once they are full,
  // so the client sends what goes in without waiting.
  std::size_t sent = 0;
  for (ssize_t n; sent < many.size() && (n = deaf.SendSome(many.substr(sent))) > 0;) sent += static_cast<std::size_t>(n);
  ASSERT_GT(sent, 0u);
  for (int i = 0; i < 3; ++i) {
    Client other(path_);
    EXPECT_EQ(other.Ask(R"({"cmd":"state"})")["view"], "Main") << i;
  }
}

// Whether a thread of this process has the name.
bool HasThreadNamed(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm == name) return true;
  }
  return false;
}

// A request still being handled when the server stops is finished and answered; the requests
// its client sent after it are not begun (a worker started for one would outlive the server).
TEST_F(ControlServerTest, AnAnswerFinishedAtStopBeginsNoNewRequest) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> handled{0};
  server_ = std::make_unique<control::ControlServer>([&](const json&) {
    ++handled;
    released.wait();
    return json{{"ok", true}};
  });
  ASSERT_EQ(server_->Listen(path_), "");
  Client c(path_);
  c.SendRaw("{\"cmd\":\"state\"}\n{\"cmd\":\"state\"}\n");
  ASSERT_TRUE(kq3test::Eventually([&] { return handled == 1; }));
  std::thread stopping([&] { server_->Stop(); });
  // Once the watching thread has ended, Stop waits for the request being handled.
  ASSERT_TRUE(kq3test::Eventually([] { return !HasThreadNamed("kq3-control"); }));
  release.set_value();
  stopping.join();
  EXPECT_EQ(json::parse(c.ReadLine(), nullptr, false)["ok"], true) << "the request being handled was not answered";
  EXPECT_EQ(handled, 1);
  server_.reset();
}

// What the process holds open, and the threads it runs.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count - 1;  // the listing's own
}

std::size_t Threads() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The process's descriptor limit lowered for a while; as it was again at the end.
class DescriptorLimit {
 public:
  DescriptorLimit() { getrlimit(RLIMIT_NOFILE, &before_); }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &before_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;
  bool Set(rlim_t descriptors) {
    rlimit lowered = before_;
    lowered.rlim_cur = descriptors;
    return setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }

 private:
  rlimit before_{};
};

const json kTooManyClients = {{"ok", false}, {"error", control::ControlServer::kTooManyClients}};

// Idle clients cost the program no thread each: hundreds of them wait on the one watching
// thread, and a new client is served beside them.
TEST_F(ControlServerTest, IdleClientsCostNoThreadOfTheirOwn) {
  Start();
  const std::size_t before = Threads();
  std::vector<std::unique_ptr<Client>> idle;
  for (int i = 0; i < 300; ++i) {
    idle.push_back(std::make_unique<Client>(path_));
    ASSERT_TRUE(idle.back()->connected());
  }
  Client fresh(path_);
  EXPECT_EQ(fresh.Ask(R"({"cmd":"state"})")["view"], "Main");
  EXPECT_LE(Threads(), before + control::ControlServer::kMaxWorkers) << "a thread per idle client";
  for (int i = 0; i < 300; i += 50) EXPECT_EQ(idle[i]->Ask(R"({"cmd":"state"})")["view"], "Main") << i;
}

// A client that hangs up is closed at once, not when the next one comes.
TEST_F(ControlServerTest, AClientThatLeavesIsClosedAtOnce) {
  Start();
  const std::size_t before = OpenDescriptors();
  for (int i = 0; i < 20; ++i) {
    Client c(path_);
    ASSERT_EQ(c.Ask(R"({"cmd":"state"})")["ok"], true);
  }
  {
    Client quiet(path_);  // one that never asked anything
    ASSERT_TRUE(quiet.connected());
  }
  EXPECT_TRUE(kq3test::Eventually([&] { return OpenDescriptors() == before; }, std::chrono::seconds(5)))
      << OpenDescriptors() - before << " connections still open";
}

// Past the clients that the descriptor limit leaves room for, a new client is told so in one line
// and disconnected; those connected go on, and once one leaves a new one is served again.
TEST_F(ControlServerTest, PastTheClientsItCanHoldANewOneIsTurnedAwayWithALine) {
  Start();
  constexpr std::size_t kAllowed = 20;
  const rlim_t limit = control::ControlServer::kDescriptorsKeptForTheProgram + kAllowed;
  // The test's own ends of the connections count against the same limit; they must fit under it.
  ASSERT_LE(OpenDescriptors() + 2 * (kAllowed + 1) + 4, limit) << "the test process holds too much open";
  DescriptorLimit lowered;
  ASSERT_TRUE(lowered.Set(limit));
  std::vector<std::unique_ptr<Client>> held;
  for (std::size_t i = 0; i < kAllowed; ++i) {
    held.push_back(std::make_unique<Client>(path_));
    ASSERT_EQ(held.back()->Ask(R"({"cmd":"state"})")["ok"], true) << i;
  }
  {
    Client turnedAway(path_);
    ASSERT_TRUE(turnedAway.connected());
    EXPECT_EQ(json::parse(turnedAway.ReadLine(), nullptr, false), kTooManyClients);
    EXPECT_EQ(turnedAway.ReadLine(), "") << "the connection ends after the line";
  }
  EXPECT_EQ(held.front()->Ask(R"({"cmd":"state"})")["ok"], true);
  held.pop_back();
  EXPECT_TRUE(kq3test::Eventually([&] {
    Client next(path_);
    return next.Ask(R"({"cmd":"state"})")["ok"] == true;
  }, std::chrono::seconds(5)));
}

// Out of descriptors altogether (another part of the program took the last one): a client that
// cannot be taken is turned away with the same line instead of being left in the queue, where the
// server would find it waiting again and again without end.
TEST_F(ControlServerTest, OutOfDescriptorsAWaitingClientIsTurnedAwayNotSpunOn) {
  Start();
  Client served(path_);
  ASSERT_EQ(served.Ask(R"({"cmd":"state"})")["ok"], true);
  {
    DescriptorLimit lowered;
    // Room for the client's own end and nothing more: the server's accept finds none left.
    ASSERT_TRUE(lowered.Set(OpenDescriptors() + 1));
    Client turnedAway(path_);
    ASSERT_TRUE(turnedAway.connected());
    EXPECT_EQ(json::parse(turnedAway.ReadLine(), nullptr, false), kTooManyClients);
  }
  EXPECT_EQ(served.Ask(R"({"cmd":"state"})")["ok"], true);
  Client next(path_);
  EXPECT_EQ(next.Ask(R"({"cmd":"state"})")["ok"], true);
}

// Servers started at the same moment on the socket of a run that died: each finds it dead, but
// only one may take the path; the others are told that it is served, and no lock file stays.
TEST_F(ControlServerTest, OfManyStartedAtOnceOnAStaleSocketExactlyOneServes) {
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path_.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);
  }
  constexpr int kStarts = 100;
  std::vector<std::unique_ptr<control::ControlServer>> servers;
  for (int i = 0; i < kStarts; ++i)
    servers.push_back(std::make_unique<control::ControlServer>([i](const json&) { return json{{"ok", true}, {"server", i}}; }));
  std::vector<std::string> refusals(kStarts);
  std::atomic<bool> go{false};
  std::vector<std::thread> starts;
  for (int i = 0; i < kStarts; ++i) {
    starts.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      refusals[i] = servers[i]->Listen(path_);
    });
  }
  go = true;
  for (std::thread& t : starts) t.join();

  std::vector<int> serving;
  for (int i = 0; i < kStarts; ++i) {
    if (refusals[i].empty()) {
      serving.push_back(i);
    } else {
      EXPECT_NE(refusals[i].find("another program is serving on " + path_), std::string::npos) << refusals[i];
    }
  }
  ASSERT_EQ(serving.size(), 1u);
  Client c(path_);
  EXPECT_EQ(c.Ask(R"({"cmd":"state"})")["server"], serving[0]);
  struct stat st{};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path_ + ".lock")));
}

}  // namespace
