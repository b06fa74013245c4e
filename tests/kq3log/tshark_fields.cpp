/*
 * Finds tshark on the PATH and turns its tab-separated output into one map per line, keyed by
 * field name. The order of `fields` sets both the columns asked for and the names given to the
 * cells read back.
 */
#include "tshark_fields.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/analyzer_process.h"

namespace logtest {

std::optional<std::filesystem::path> FindTshark() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin");
  std::string folder;
  // The first folder with an executable tshark wins, as in a shell.
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / "tshark";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::vector<TsharkFrame> TsharkFields(const std::filesystem::path& tshark, const std::filesystem::path& pcap,
                                      const std::vector<std::string>& fields, std::string& error) {
  // occurrence=f keeps only the first value of a field that repeats within a frame, so each field
  // fills exactly one column.
  std::vector<std::string> args = {"-n", "-r", pcap.string(), "-T", "fields", "-E", "separator=/t",
                                   "-E", "occurrence=f"};
  for (const std::string& f : fields) {
    args.push_back("-e");
    args.push_back(f);
  }
  const kq3test::RunResult run = kq3test::RunProgram(tshark, args, 60000);
  std::vector<TsharkFrame> frames;
  if (run.exitCode != 0) {
    error = "tshark exited with " + std::to_string(run.exitCode) + ": " + run.err;
    return frames;
  }
  std::stringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    TsharkFrame frame;
    std::stringstream cells(line);
    std::string cell;
    for (const std::string& f : fields) {
      // getline yields no cell after a trailing tab, so missing cells at the end of a row become
      // empty text.
      if (!std::getline(cells, cell, '\t')) cell.clear();
      frame[f] = cell;
    }
    frames.push_back(frame);
  }
  return frames;
}

}  // namespace logtest
