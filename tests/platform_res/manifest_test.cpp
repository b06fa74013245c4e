// The resource compiler: reading manifests, checking the files they name, and the program that
// the build runs, with the messages a developer sees when a manifest is wrong.
#include "platform/res/resgen/manifest.h"
#include "platform/res/resgen/resource_source.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using resgen::ManifestEntry;
using resgen::ResourceKind;

TEST(Manifest, ReadsEntriesSkippingCommentsAndBlankLines) {
  const char* text =
      "# the analyzer's pictures\n"
      "\n"
      "bitmap 131 art/splash.bmp\r\n"
      "  bitmap\tLOGCLEARU   art/log clear up.bmp  \n"
      "wave ping sounds/ping.wav";  // no line end at the end of the file
  const auto parsed = resgen::ParseManifest(text);
  // Stops the test here on a failed parse, because the next line dereferences the result. An empty
  // reason means success.
  ASSERT_EQ(parsed.Reason(), "");
  const std::vector<ManifestEntry>& entries = *parsed;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, ResourceKind::Bitmap);
  EXPECT_EQ(entries[0].id, 131);
  EXPECT_EQ(entries[0].name, "");
  EXPECT_EQ(entries[0].path, "art/splash.bmp");
  EXPECT_EQ(entries[0].line, 3);
  // An entry found by name carries id 0, which cannot clash with a listed number because numbers
  // start at 1.
  EXPECT_EQ(entries[1].id, 0);
  EXPECT_EQ(entries[1].name, "LOGCLEARU");
  // The path is the whole rest of the line: inner spaces belong to it, and those at the end are
  // dropped.
  EXPECT_EQ(entries[1].path, "art/log clear up.bmp");
  EXPECT_EQ(entries[2].kind, ResourceKind::Wave);
  EXPECT_EQ(entries[2].name, "ping");
  EXPECT_EQ(entries[2].line, 5);
}

TEST(Manifest, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The first character decides how an identifier is judged: '12x' starts with a digit and fails
  // as a number, while '-3' fails as a name. Duplicates are matched without regard to case, so
  // PING clashes with ping, and the error stands on the later line while naming the earlier one.
  const Case cases[] = {
      {"bitmp 1 a.bmp", "line 1: unknown kind 'bitmp' (bitmap or wave)"},
      {"\nbitmap", "line 2: a bitmap needs a number or a name"},
      {"bitmap 131", "line 1: '131' needs a file name"},
      {"bitmap 0 a.bmp", "line 1: '0' is not a resource number (1 to 65535)"},
      {"bitmap 65536 a.bmp", "line 1: '65536' is not a resource number (1 to 65535)"},
      {"bitmap 12x a.bmp", "line 1: '12x' is not a resource number (1 to 65535)"},
      {"bitmap 99999999999 a.bmp", "line 1: '99999999999' is not a resource number (1 to 65535)"},
      {"bitmap -3 a.bmp", "line 1: '-3' is not a resource name (a letter or '_', then letters, digits, '_')"},
      {"wave red-alert a.wav",
       "line 1: 'red-alert' is not a resource name (a letter or '_', then letters, digits, '_')"},
      {"wave 5 a.wav", "line 1: sounds are found by name, not by number"},
      {"wave ping a.wav\nwave PING b.wav", "line 2: resource 'PING' is already listed on line 1"},
      {"bitmap 128 a.bmp\n# c\nbitmap 128 b.bmp", "line 3: resource '128' is already listed on line 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resgen::ParseManifest(c.text).Reason(), c.error) << c.text;
  }
}

TEST(Manifest, KindsHaveTheirOwnNumbersAndNames) {
  const auto parsed = resgen::ParseManifest("bitmap ping a.bmp\nwave ping a.wav\nbitmap 7 b.bmp");
  EXPECT_EQ(parsed.Reason(), "");
  // The check above does not end the test on failure, so the size is asked for only when there is
  // a parsed list.
  EXPECT_EQ(parsed ? parsed->size() : 0u, 3u);
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ResourceFiles, AreCheckedForTheirKind) {
  // 2 + 24 = 26 bytes, the shortest bitmap these cases accept; the first refused case cuts it to
  // 25.
  const std::string bmp = "BM" + std::string(24, '\0');
  // The length is given because the literal holds NUL bytes; without it the string would end after
  // the \x04, at 5 bytes instead of 12.
  const std::string wave("RIFF\x04\0\0\0WAVE", 12);
  struct Case {
    ResourceKind kind;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {ResourceKind::Bitmap, bmp, ""},
      {ResourceKind::Bitmap, bmp.substr(0, 25), "not a .BMP file"},
      {ResourceKind::Bitmap, "XM" + bmp.substr(2), "not a .BMP file"},
      {ResourceKind::Bitmap, wave, "not a .BMP file"},
      {ResourceKind::Wave, wave, ""},
      {ResourceKind::Wave, wave.substr(0, 11), "not a RIFF WAVE file"},
      {ResourceKind::Wave, std::string("RIFF\x04\0\0\0AVI ", 12), "not a RIFF WAVE file"},
      {ResourceKind::Wave, bmp, "not a RIFF WAVE file"},
      {ResourceKind::Wave, "", "not a RIFF WAVE file"},
  };
  for (const Case& c : cases) EXPECT_EQ(resgen::CheckFileKind(c.kind, Bytes(c.bytes)).Reason(), c.error) << c.bytes;
}

// The generator as the build runs it, in a folder of its own.
class ResgenProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time in separate processes out
    // of each other's folders. Whatever an earlier run left under the same name is removed first.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("resgen_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "art");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Write(const std::string& name, std::string_view text) {
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // Run starts the program. Binary mode keeps line ends and NUL bytes as given.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so a missing output shows up as a
  // failed search in the tests.
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs kq3-resgen on the manifest; returns its exit status and keeps what it printed.
  int Run() {
    // The quotes keep paths with spaces whole in the shell. popen captures standard output only,
    // so error messages are redirected into it.
    const std::string command = std::string("'") + KQ3_BINARY_DIR + "/bin/kq3-resgen' '" +
                                (folder_ / "res.manifest").string() + "' '" + (folder_ / "out.cpp").string() +
                                "' '" + (folder_ / "out.cpp.d").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    output_.clear();
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output_ += buffer;
    const int status = pclose(pipe);
    // A program ended by a signal yields -1, which no real exit status (0 to 255) can equal, so a
    // crash is never taken for an ordinary failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path folder_;
  std::string output_;
};

TEST_F(ResgenProgram, WritesTheSourceAndADependencyOnEveryFile) {
  Write("art/a b.bmp", "BM" + std::string(24, 'x'));
  Write("art/ping.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
  Write("res.manifest", "bitmap 131 art/a b.bmp\nwave Ping art/ping.wav\n");
  ASSERT_EQ(Run(), 0) << output_;
  const std::string source = Read("out.cpp");
  EXPECT_NE(source.find("res::RegisterBitmap(131, "), std::string::npos) << source;
  EXPECT_NE(source.find("res::RegisterWave(\"Ping\", "), std::string::npos) << source;
  const std::string depfile = Read("out.cpp.d");
  EXPECT_NE(depfile.find("res.manifest"), std::string::npos) << depfile;
  // The space in the file name must be escaped with one backslash, as make-style dependency files
  // need; the second backslash here belongs to the C++ literal.
  EXPECT_NE(depfile.find("art/a\\ b.bmp"), std::string::npos) << depfile;
  EXPECT_NE(depfile.find("art/ping.wav"), std::string::npos) << depfile;
}

TEST_F(ResgenProgram, FailsWithTheManifestLineOfTheProblem) {
  struct Case {
    const char* manifest;
    const char* message;
  };
  const Case cases[] = {
      {"bitmap 1 art/a.bmp\nbitmap 2 art/missing.bmp\n", "res.manifest: line 2: cannot read "},
      {"wave Ping art/a.bmp\n", "res.manifest: line 1: "},
      {"sound ping art/a.bmp\n", "res.manifest: line 1: unknown kind 'sound'"},
  };
  // Written once for all cases; only the manifest is replaced between runs.
  Write("art/a.bmp", "BM" + std::string(24, 'x'));
  for (const Case& c : cases) {
    Write("res.manifest", c.manifest);
    // Exactly 1 is expected, which tells a reported problem from a crash (-1) or a program the
    // shell cannot find (127).
    EXPECT_EQ(Run(), 1) << c.manifest;
    EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
  }
  // The table above checks only the start of this message, since a path follows it; here the end
  // is checked, from the file's name on.
  Write("res.manifest", "wave Ping art/a.bmp\n");
  Run();
  EXPECT_NE(output_.find("a.bmp is not a RIFF WAVE file"), std::string::npos) << output_;
}

}  // namespace
