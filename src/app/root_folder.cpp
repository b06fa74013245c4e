#include "app/root_folder.h"

#include <fstream>
#include <system_error>

#include "platform/res/resources.h"

namespace app {
namespace {

constexpr char kWindowsFolder[] = "windows";
constexpr char kClickFileName[] = "spike.wav";

}  // namespace

std::string PrepareNewRoot(const std::filesystem::path& root) {
  std::error_code error;
  if (std::filesystem::exists(root, error)) return {};
  const std::filesystem::path windows = root / kWindowsFolder;
  if (!std::filesystem::create_directories(windows, error))
    return "kq3: cannot create the root folder '" + root.string() + "': " + error.message();

  const res::Bytes click = res::FindWave(CLICK_FILE_RESOURCE);
  if (click.empty()) return "kq3: this program carries no click file";
  const std::filesystem::path clickPath = windows / kClickFileName;
  std::ofstream out(clickPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(click.data()), static_cast<std::streamsize>(click.size()));
  out.close();
  if (!out) return "kq3: cannot write the click file '" + clickPath.string() + "'";
  return {};
}

}  // namespace app
