/*
 * Turns the text typed for a scenario into the path of a readable file. Text that looks like a
 * path is settled at once, without a search; a name is tried in each folder in turn. Only when
 * that finds nothing are the folders listed, to build the failure's text.
 */
#include "app/scenario_lookup.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScenarioExtension = ".json";

bool IsReadableFile(const fs::path& path) {
  // The overloads taking an error code do not throw, so a path that cannot be queried simply
  // counts as no file.
  std::error_code ec;
  return fs::is_regular_file(path, ec) && access(path.c_str(), R_OK) == 0;
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The scenarios' names in the folders, without ".json", sorted, each once.
std::set<std::string> NamesIn(const std::vector<fs::path>& folders) {
  std::set<std::string> names;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    // A folder that cannot be opened gives the end iterator, so it adds no names.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() == kScenarioExtension && IsReadableFile(entry.path()))
        names.insert(entry.path().stem().string());
    }
  }
  return names;
}

std::string Joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : std::string(separator)) + word;
  return text;
}

}  // namespace

std::vector<fs::path> ScenarioFolders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // The first parent_path drops the program's name, the second its folder: /usr/bin/kq3 gives
  // /usr/share/kq3/scenarios. If the link cannot be read, this folder is left out.
  if (!ec) folders.push_back(self.parent_path().parent_path() / "share" / "kq3" / "scenarios");
#ifdef KQ3_SOURCE_SCENARIO_DIR
  folders.emplace_back(KQ3_SOURCE_SCENARIO_DIR);
#endif
  return folders;
}

sys::Result<fs::path> FindScenario(std::string_view typed, const std::vector<fs::path>& folders) {
  const fs::path asPath(typed);
  std::error_code ec;
  // An existing "drive" in the current folder wins over a scenario of that name; if it is a
  // folder, the call fails without searching.
  if (typed.find('/') != std::string_view::npos || fs::exists(asPath, ec)) {
    if (IsReadableFile(asPath)) return asPath;
    return sys::Failure("cannot read the scenario '" + std::string(typed) + "'");
  }
  std::string fileName(typed);
  if (!fileName.ends_with(kScenarioExtension)) fileName += kScenarioExtension;
  for (const fs::path& folder : folders) {
    if (IsReadableFile(folder / fileName)) return folder / fileName;
  }
  std::vector<fs::path> present;
  std::copy_if(folders.begin(), folders.end(), std::back_inserter(present), IsFolder);
  std::vector<std::string> where;
  // The message names just the folders that exist, or all of them when none does.
  for (const fs::path& folder : present.empty() ? folders : present) where.push_back(folder.string());
  const std::set<std::string> names = NamesIn(present);
  std::string reason = "no scenario '" + std::string(typed) + "' in " + Joined(where, " or ");
  if (present.empty()) return sys::Failure(reason + " (no such folder); give the scenario's path");
  if (names.empty()) return sys::Failure(reason + ", which hold none; give the scenario's path");
  return sys::Failure(reason + "; there are: " + Joined({names.begin(), names.end()}, ", "));
}

}  // namespace app
