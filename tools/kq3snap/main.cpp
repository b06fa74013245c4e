// kq3snap: a band-spectrum snapshot "KQ000001.kqs" as a PNG plot, or with --csv as a table.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kq3_version.h"
#include "kq3snap/snapshot_csv.h"
#include "kq3snap/snapshot_file.h"
#include "kq3snap/snapshot_plot.h"
#include "platform/png/png_file.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr char USAGE[] =
    "Usage: kq3snap [--csv] KQ000001.kqs OUT.png|OUT.csv\n"
    "Draws a band-spectrum snapshot of the analyzer as a PNG plot, or writes it as a CSV table.\n"
    "  --csv       write the table instead of the plot\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

// A usage error: one line on stderr, exit code 2.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "kq3snap: %s (try --help)\n", what.c_str());
  return EXIT_USAGE;
}

// Writes to a neighbouring ".partial" file and renames it at the end, so a failed write leaves an
// existing file at path as it was. Each failure path removes the partial file.
int WriteCsv(const kq3snap::Snapshot& snapshot, const std::string& path) {
  const std::string temporary = path + ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kq3snap::SnapshotCsv(snapshot);
    // Buffered data may reach the disk only on closing, so a full disk can show up here; the
    // stream has to be tested after this call, not before.
    out.close();
    if (!out) {
      std::fprintf(stderr, "kq3snap: %s: cannot be written\n", path.c_str());
      std::remove(temporary.c_str());
      return EXIT_FAILED;
    }
  }
  // The temporary name differs only by its suffix, so both names are in the same directory and the
  // rename needs no copying.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "kq3snap: %s: %s\n", path.c_str(), std::strerror(errno));
    std::remove(temporary.c_str());
    return EXIT_FAILED;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool csv = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--csv") {
      csv = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("kq3snap %s\n", kq3::PROJECT_VERSION);
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Only arguments longer than one character count as options; a lone "-" is taken as a file
      // name.
      return UsageError("unknown option '" + arg + "'");
    } else {
      files.push_back(arg);
    }
  }
  // Counted after the loop, so --csv may stand before, between or after the two names.
  if (files.size() != 2) return UsageError("needs a snapshot file and an output file");
  const kq3snap::SnapshotLoad load = kq3snap::LoadSnapshot(files[0]);
  if (!load) {
    std::fprintf(stderr, "kq3snap: %s\n", load.Reason().c_str());
    return EXIT_FAILED;
  }
  if (csv) return WriteCsv(*load, files[1]);
  // The plot is titled with the bare file name, without its directories.
  const std::string title = std::filesystem::path(files[0]).filename().string();
  // An empty string from WritePng means success; other text is the message to print.
  const std::string error = png::WritePng(files[1], kq3snap::ToRgbImage(kq3snap::DrawSnapshotPlot(*load, title)));
  if (!error.empty()) {
    std::fprintf(stderr, "kq3snap: %s\n", error.c_str());
    return EXIT_FAILED;
  }
  return 0;
}
