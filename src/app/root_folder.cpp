/*
 * Sets up a root folder that is not there yet: the folders first, then the click file copied from
 * the program's own resources. Each step that fails ends the work with its message.
 */
#include "app/root_folder.h"

#include <string_view>
#include <system_error>

#include "platform/res/resources.h"
#include "platform/sys/regular_file.h"

namespace app {
namespace {

constexpr char kWindowsFolder[] = "windows";
constexpr char kClickFileName[] = "spike.wav";

}  // namespace

sys::Status PrepareNewRoot(const std::filesystem::path& root) {
  std::error_code error;
  // A query that fails also gives false, so the creation below is tried and reports the reason.
  if (std::filesystem::exists(root, error)) return {};
  const std::filesystem::path windows = root / kWindowsFolder;
  // False can also mean that nothing had to be created, but root was just found missing.
  if (!std::filesystem::create_directories(windows, error))
    return sys::Failure("kq3: cannot create the root folder '" + root.string() + "': " + error.message());

  const res::Bytes click = res::FindWave(CLICK_FILE_RESOURCE);
  if (click.empty()) return sys::Failure("kq3: this program carries no click file");
  const std::filesystem::path clickPath = windows / kClickFileName;
  const std::string_view bytes(reinterpret_cast<const char*>(click.data()), click.size());
  if (!sys::ReplaceRegularFile(clickPath, bytes, ".part"))
    return sys::Failure("kq3: cannot write the click file '" + clickPath.string() + "'");
  return {};
}

}  // namespace app
