// The installed program, as a user of the package gets it: `cmake --install` into a scratch root
// (DESTDIR) puts every file in its place, the kq3 there runs the demo with the kq3-boardsim beside
// it, and bash completes every program's command line from the installed completion files; the
// .deb that CPack builds holds the same files, depends on Debian's runtime libraries, passes
// lintian without an error or a warning, and unpacked into a scratch root runs the demo too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/analyzer_process.h"

namespace {

namespace fs = std::filesystem;
using kq3test::AnalyzerProcess;
using kq3test::RunProgram;
using kq3test::TempFolder;
using nlohmann::json;

// Runs the real install and packaging commands on the build tree and examines the files they
// leave. Both tests share ExpectEveryFile for the file list and ExpectTheDemoRuns for a live
// start, so the plain install and the unpacked .deb are held to the same standard. Everything they
// produce goes below a TempFolder owned by the test. The two minutes here are the limit for the
// install and the packaging command.
constexpr int INSTALL_TIMEOUT_MS = 120000;

std::vector<std::string> Programs() {
  std::vector<std::string> programs;
  std::stringstream list(KQ3_PROGRAMS);
  // Splits at commas, so "a,b" gives two names and an empty list gives none.
  for (std::string name; std::getline(list, name, ',');) programs.push_back(name);
  return programs;
}

// What a scratch root under /usr must hold, relative to it.
std::vector<std::string> ExpectedFiles() {
  std::vector<std::string> files = {
      "share/kq3/scenarios/office.json",
      "share/kq3/scenarios/warehouse.json",
      "share/kq3/scenarios/drive.json",
      "share/kq3/scenarios/office-auth.lst",
      "share/applications/kq3.desktop",
      "share/icons/hicolor/128x128/apps/kq3.png",
      "share/doc/kq3/LICENSE",
      "share/doc/kq3/LICENSE.fonts",
      "share/doc/kq3/copyright",
      "share/doc/kq3/changelog.gz",
  };
  for (const std::string& program : Programs()) {
    files.push_back("bin/" + program);
    files.push_back("share/man/man1/" + program + ".1.gz");
    files.push_back("share/bash-completion/completions/" + program);
  }
  return files;
}

void ExpectEveryFile(const fs::path& usr) {
  for (const std::string& file : ExpectedFiles()) EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
  for (const std::string& program : Programs()) {
    const auto perms = fs::status(usr / "bin" / program).permissions();
    // Installed files normally belong to root, so ordinary users run the programs through the bit
    // for others.
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
  }
}

// The PNG signature and its IHDR's width and height.
void ExpectPngOfSide(const fs::path& png, unsigned side) {
  std::ifstream in(png, std::ios::binary);
  // 8 bytes of signature, 4 of chunk length and 4 of chunk type put the width at 16 and the height
  // at 20.
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // A file shorter than 24 bytes makes the read fail, so the zeros left in head are not taken for
  // a size.
  ASSERT_TRUE(in) << png;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
  const auto big = [&](int at) {
    // PNG numbers are big-endian: 00 00 00 80 is 128. The bytes are widened to unsigned before
    // shifting, so a high top byte cannot overflow an int.
    return unsigned(head[at]) << 24 | unsigned(head[at + 1]) << 16 | unsigned(head[at + 2]) << 8 | head[at + 3];
  };
  EXPECT_EQ(big(16), side);
  EXPECT_EQ(big(20), side);
}

// The installed kq3 runs the demo headless, with the installed board and one of the installed
// scenarios named as a user names it, and answers `state` once the board's handshake is through.
// A name it does not know is looked for in the installed scenarios first, and they are listed.
void ExpectTheDemoRuns(const fs::path& usr, const fs::path& scratch) {
  const fs::path root = scratch / "device";
  const auto unknown = RunProgram(usr / "bin/kq3", {"--headless", "--root", root.string(), "--demo", "nosuch"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err.rfind("kq3: --demo: no scenario 'nosuch' in " + (usr / "share/kq3/scenarios").string(), 0), 0u)
      << unknown.err;
  EXPECT_NE(unknown.err.find("there are: drive, office, warehouse"), std::string::npos) << unknown.err;
  AnalyzerProcess analyzer(root, {"--demo", "drive"}, kq3test::RunAs::TestUser, usr / "bin/kq3");
  ASSERT_TRUE(analyzer.Started());
  json state;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    state = analyzer.Ask({{"cmd", "state"}});
    if (state.value("ok", false) && state["receiver"].value("serialNumber", "") != "") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  ASSERT_TRUE(state.value("ok", false)) << state.dump();
  EXPECT_NE(state["receiver"].value("serialNumber", ""), "") << "no handshake with the installed board: " << state.dump()
                                                             << analyzer.Stderr();
  EXPECT_TRUE(state.contains("screen"));
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// The candidates bash offers at a Tab after `words` (the last one being completed), with the real
// bash-completion, the installed completion file and the installed programs first on the PATH, in
// the folder `cwd`.
std::vector<std::string> Completions(const fs::path& usr, const fs::path& cwd, const std::vector<std::string>& words) {
  std::vector<std::string> args = {"PATH=" + (usr / "bin").string() + ":/usr/bin:/bin", "/bin/sh", "-c",
                                   "cd \"$0\" && exec \"$@\"", cwd.string(), KQ3_COMPLETE_SCRIPT,
                                   (usr / "share/bash-completion/completions" / words.front()).string()};
  args.insert(args.end(), words.begin(), words.end());
  const auto run = RunProgram("/usr/bin/env", args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> candidates;
  std::stringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) candidates.push_back(line);
  std::sort(candidates.begin(), candidates.end());
  return candidates;
}

// Every option a program's --help names is completed after "--"; kq3log's commands, db's
// subcommands and queries, --demo's scenarios by name and the files an argument wants are offered.
void ExpectCompletions(const fs::path& usr, const fs::path& scratch) {
  static const std::regex option(R"((^|[\s\[(|])(--[a-z][a-z-]*))");
  for (const std::string& program : Programs()) {
    if (program == "kq3log") continue;  // its options belong to its commands: below
    const auto help = RunProgram(usr / "bin" / program, {"--help"});
    const std::vector<std::string> offered = Completions(usr, scratch, {program, "--"});
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it)
      EXPECT_NE(std::find(offered.begin(), offered.end(), (*it)[2].str()), offered.end())
          << program << " does not complete " << (*it)[2];
  }
  using Words = std::vector<std::string>;
  const fs::path files = scratch / "files";
  fs::create_directories(files);
  for (const char* name : {"LOG.KQ3", "walk.pcap", "notes.txt", "KQ000001.kqs"}) std::ofstream(files / name) << "";
  struct Case {
    Words words;
    Words offered;
  };
  const Case cases[] = {
      {{"kq3", "--demo", ""}, {"drive", "office", "warehouse"}},
      {{"kq3", "--audio", ""}, {"none", "sdl", "wav:"}},
      {{"kq3log", ""}, {"--help", "--version", "db", "dump", "kml", "pcap", "spectrum", "wigle"}},
      {{"kq3log", "db", ""}, {"import", "map", "query"}},
      {{"kq3log", "db", "query", ""}, {"aps", "rogues", "walks"}},
      {{"kq3log", "db", "query", "rogues", "--a"}, {"--auth"}},
      {{"kq3log", "db", "query", "aps", "--format", ""}, {"csv", "json", "text"}},
      {{"kq3log", "pcap", "--"}, {"--follow"}},
      {{"kq3log", "dump", ""}, {"LOG.KQ3"}},
      {{"kq3log", "pcap", "LOG.KQ3", ""}, {"walk.pcap"}},
      {{"kq3snap", ""}, {"KQ000001.kqs"}},
      {{"kq3-boardsim", "--scenario", "w"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Completions(usr, files, c.words), c.offered) << testing::PrintToString(c.words);
}

TEST(Package, InstallIntoAScratchRootAndRunTheDemoFromThere) {
  TempFolder scratch;
  const fs::path destdir = scratch.Path() / "destdir";
  const auto install = RunProgram("/usr/bin/env", {"DESTDIR=" + destdir.string(), KQ3_CMAKE_COMMAND, "--install",
                                                   KQ3_BINARY_DIR, "--prefix", "/usr"},
                                  INSTALL_TIMEOUT_MS);
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  const fs::path usr = destdir / "usr";
  ExpectEveryFile(usr);
  ExpectPngOfSide(usr / "share/icons/hicolor/128x128/apps/kq3.png", 128);
  const auto desktop = RunProgram("/usr/bin/desktop-file-validate", {(usr / "share/applications/kq3.desktop").string()});
  EXPECT_EQ(desktop.exitCode, 0) << "desktop-file-validate (scripts/setup installs it): " << desktop.out << desktop.err;
  ExpectTheDemoRuns(usr, scratch.Path());
  ExpectCompletions(usr, scratch.Path());
}

TEST(Package, DebianPackageHoldsTheFilesAndDependsOnTheRuntimeLibraries) {
  TempFolder scratch;
  const fs::path out = scratch.Path() / "package";
  const auto cpack = RunProgram(KQ3_CPACK_COMMAND, {"-G", "DEB", "--config", std::string(KQ3_BINARY_DIR) + "/CPackConfig.cmake",
                                                    "-B", out.string()},
                                INSTALL_TIMEOUT_MS);
  ASSERT_EQ(cpack.exitCode, 0) << cpack.out << cpack.err;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << cpack.out;

  // Debian's own check of a package: no error and no warning (its notes, I:, are allowed).
  const auto lintian = RunProgram("/usr/bin/lintian", {"--fail-on", "error,warning", deb.string()}, INSTALL_TIMEOUT_MS);
  EXPECT_EQ(lintian.exitCode, 0) << "lintian (scripts/setup installs it):\n" << lintian.out << lintian.err;
  EXPECT_EQ(std::regex_search(lintian.out, std::regex("(^|\n)[EW]: ")), false) << lintian.out;

  const auto fields = RunProgram("/usr/bin/dpkg-deb", {"--field", deb.string(), "Package", "Version", "Depends",
                                                       "Recommends", "Suggests", "Maintainer"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: kq3\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find(std::string("Version: ") + KQ3_PROJECT_VERSION), std::string::npos) << fields.out;
  for (const char* library : {"libsdl2-2.0-0", "libpng16-16", "libpcap0.8", "libc6", "libstdc++6"})
    EXPECT_NE(fields.out.find(library), std::string::npos) << library << " missing from " << fields.out;
  // Every dependency is a Debian package of this machine, the one that ships the library.
  std::string depends = fields.out.substr(fields.out.find("Depends: ") + 9);
  depends.resize(depends.find('\n'));
  static const std::regex name(R"((^|, )([a-z0-9][a-z0-9.+-]+))");
  int named = 0;
  for (auto it = std::sregex_iterator(depends.begin(), depends.end(), name); it != std::sregex_iterator(); ++it, ++named) {
    const auto query = RunProgram("/usr/bin/dpkg-query", {"--show", (*it)[2].str()});
    EXPECT_EQ(query.exitCode, 0) << (*it)[2] << " is no installed Debian package";
  }
  EXPECT_GE(named, 5) << depends;
  EXPECT_NE(fields.out.find("Recommends: gpsd\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Suggests: hackrf, rtl-sdr, tshark\n"), std::string::npos) << fields.out;

  const auto contents = RunProgram("/usr/bin/dpkg-deb", {"--contents", deb.string()});
  ASSERT_EQ(contents.exitCode, 0) << contents.err;
  for (const std::string& file : ExpectedFiles())
    EXPECT_NE(contents.out.find("./usr/" + file + "\n"), std::string::npos) << file << " missing from the package";

  const fs::path unpacked = scratch.Path() / "root";
  const auto extract = RunProgram("/usr/bin/dpkg-deb", {"--extract", deb.string(), unpacked.string()});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  ExpectEveryFile(unpacked / "usr");
  ExpectTheDemoRuns(unpacked / "usr", scratch.Path());
}

}  // namespace
