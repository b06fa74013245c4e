// Any bytes as a log to import: `kq3log db import` must take them without reading outside the
// data, store only what the reader vouches for, and leave a database it can still read: every
// position it kept on the globe, every row's walk a walk it holds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kq3log/db/survey_db.h"
#include "kq3log/db/walk_import.h"

namespace {

// Stops the fuzzer at a broken promise, so that the input is kept.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "db import fuzz: %s\n", what);
  std::abort();
}

void RequireOnTheGlobe(kq3db::SurveyDb& db, const char* table) {
  const std::string sql = std::string("SELECT latitude, longitude FROM ") + table + " WHERE latitude IS NOT NULL";
  const sys::Status read = db.Execute(sql, {}, [table](const kq3db::Row& row) {
    const auto* latitude = std::get_if<double>(&row.at(0));
    const auto* longitude = std::get_if<double>(&row.at(1));
    Require(latitude != nullptr && longitude != nullptr && kq3db::OnTheGlobe(*latitude, *longitude), table);
    return true;
  });
  Require(read.Ok(), read.Reason().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The log as a file, as the import reads one, but in memory.
  const int fd = memfd_create("LOG.KQ3", 0);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  auto db = kq3db::OpenSurveyDb(":memory:", {kq3db::DbAccess::Import});
  Require(db.Ok(), db.Reason().c_str());
  kq3log::WalkSettings settings;
  settings.diagnostics = std::fopen("/dev/null", "w");
  const auto imported = kq3db::ImportLog(**db, path, "fuzz", settings);
  std::fclose(settings.diagnostics);
  close(fd);
  Require(imported.Ok(), imported.Reason().c_str());
  RequireOnTheGlobe(**db, "observations");
  RequireOnTheGlobe(**db, "fixes");
  const sys::Status orphans = (*db)->Execute(
      "SELECT COUNT(*) FROM observations WHERE walk_id NOT IN (SELECT id FROM walks)", {}, [](const kq3db::Row& row) {
        const auto* count = std::get_if<int64_t>(&row.at(0));
        Require(count != nullptr && *count == 0, "an observation of no walk");
        return false;
      });
  Require(orphans.Ok(), orphans.Reason().c_str());
  return 0;
}
