// Every program answers --help and --version, words a usage mistake the same way, and has a
// manual page that names exactly the options its --help lists and each of its usage forms.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/analyzer_process.h"

namespace {

using kq3test::ProgramPath;
using kq3test::RunProgram;

// Runs each program and compares what it prints with its manual page. Programs() takes the names
// from KQ3_PROGRAMS, and each name gets its own instance of the three tests. For the page test
// both texts are brought to a common form: OptionsIn collects the options of each, and UsageForms
// takes the command forms from the help text. PlainRoff has to clean the page first, because
// escaped hyphens would hide its options from the pattern.
std::vector<std::string> Programs() {
  std::vector<std::string> programs;
  std::stringstream list(KQ3_PROGRAMS);
  for (std::string name; std::getline(list, name, ',');) programs.push_back(name);
  return programs;
}

std::string ReadText(const std::string& path) {
  // A missing file gives an empty string, which the title check of the page test then reports.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page as a reader sees its words: font changes and roff's escaped hyphens undone.
std::string PlainRoff(std::string roff) {
  // Font changes go first, then the hyphens: \fB\-\-port\fR becomes \-\-port and then --port.
  roff = std::regex_replace(roff, std::regex(R"(\\f[BIRP]|\\[,/&])"), "");
  return std::regex_replace(roff, std::regex(R"(\\-)"), "-");
}

// Long options (--port) and the short -h, as whole words.
std::set<std::string> OptionsIn(const std::string& text) {
  // The character before the hyphens may be neither a word character nor a hyphen, so "[--port"
  // matches and "a--port" does not. The second group drops that character.
  static const std::regex option(R"((^|[^\w-])(--[a-z][a-z0-9-]*))");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert((*it)[2]);
  return found;
}

// The usage forms' leading words: "kq3log pcap", or just the program when options follow.
std::vector<std::string> UsageForms(const std::string& program, const std::string& help) {
  // A lowercase word after the program counts as a subcommand: "Usage: kq3log pcap FILE" gives
  // "kq3log pcap", while "Usage: kq3log [FILE]" gives "kq3log".
  static const std::regex form(R"(^(?:Usage:|  or:) +(\S+)(?: +([a-z]\w*))?)", std::regex::multiline);
  std::vector<std::string> forms;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), form); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ((*it)[1], program);
    forms.push_back((*it)[2].matched ? (*it)[1].str() + " " + (*it)[2].str() : (*it)[1].str());
  }
  return forms;
}

class ProgramManual : public ::testing::TestWithParam<std::string> {};

TEST_P(ProgramManual, HelpAndVersionExitZeroOnStandardOutput) {
  const std::string& program = GetParam();
  const auto help = RunProgram(ProgramPath(program), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind with position 0 looks only at the start, so this is a prefix test.
  EXPECT_EQ(help.out.rfind("Usage: " + program + " ", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const auto version = RunProgram(ProgramPath(program), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind(program + " " + KQ3_PROJECT_VERSION, 0), 0u) << version.out;
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

TEST_P(ProgramManual, UsageMistakeIsOneLineNamingTheProgramAndExitsTwo) {
  const std::string& program = GetParam();
  // The second list adds operands, which must not change how the mistake is reported.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--no-such-option"},
                                               std::vector<std::string>{"--no-such-option", "x", "y"}}) {
    const auto r = RunProgram(ProgramPath(program), args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(program + ": ", 0), 0u) << r.err;
    const std::string tail = " (try --help)\n";
    // Must stop the test here: with a shorter text the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(r.err.size(), tail.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

TEST_P(ProgramManual, PageNamesExactlyTheOptionsAndFormsOfHelp) {
  const std::string& program = GetParam();
  const std::string help = RunProgram(ProgramPath(program), {"--help"}).out;
  const std::string page = PlainRoff(ReadText(std::string(KQ3_MAN_DIR) + "/" + program + ".1"));
  // The page title is in capitals, so kq3log is looked for as KQ3LOG.
  ASSERT_NE(page.find(".TH " + [&] {
    std::string upper = program;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }()), std::string::npos) << "no manual page for " << program;

  const std::set<std::string> inHelp = OptionsIn(help);
  const std::set<std::string> inPage = OptionsIn(page);
  // Makes sure that the pattern found something, since two empty sets would agree.
  EXPECT_TRUE(inHelp.count("--help") && inHelp.count("--version")) << help;
  // Checking both directions demands equal sets and names each option that differs.
  for (const std::string& option : inHelp) EXPECT_TRUE(inPage.count(option)) << option << " is missing from the page";
  for (const std::string& option : inPage) EXPECT_TRUE(inHelp.count(option)) << option << " is in the page, not in --help";

  const std::vector<std::string> forms = UsageForms(program, help);
  EXPECT_FALSE(forms.empty()) << help;
  // Joins the lines so that a form split by a .B request can be found: ".B kq3log" followed by
  // "pcap" on the next line reads "kq3log pcap". The longer alternative stands first, or the .B
  // would remain.
  const std::string synopsis = std::regex_replace(page, std::regex(R"(\n\.B |\n)"), " ");
  for (const std::string& form : forms) EXPECT_NE(synopsis.find(form), std::string::npos) << form;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramManual, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           // Test names may hold only letters, digits and underscores, so
                           // kq3-boardsim becomes kq3_boardsim.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
