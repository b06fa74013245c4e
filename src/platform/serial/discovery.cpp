#include "platform/serial/discovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <string_view>
#include <system_error>

namespace serial {
namespace {

namespace fs = std::filesystem;

// How far above a tty's own sysfs device the card's strings may sit: a USB serial port's tty hangs
// below its interface, which hangs below the USB device that has the strings.
constexpr int MAX_PARENT_LEVELS = 4;
// Sysfs strings are short; this bounds what a broken or hostile file can make us keep.
constexpr std::size_t MAX_IDENTIFIER_LENGTH = 127;

constexpr std::array<std::string_view, 2> USB_STRINGS = {"manufacturer", "product"};
constexpr std::array<std::string_view, 2> PCMCIA_STRINGS = {"prod_id1", "prod_id2"};

// In order of preference; each is compared over exactly its own length.
constexpr std::array<std::string_view, 2> PREFERRED_PREFIXES = {"Quatech", "Socket"};

bool IsPlainName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// The first line of a small text file, without its line end; empty when there is none. Opened
// close-on-exec, as every descriptor of the program's, and without waiting on a FIFO.
std::string ReadFirstLine(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  std::string text(MAX_IDENTIFIER_LENGTH, '\0');
  ssize_t got;
  while ((got = read(fd, text.data(), text.size())) < 0 && errno == EINTR) {
  }
  close(fd);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  text.resize(std::min(text.find('\n'), text.size()));
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

bool IsWithin(const fs::path& path, const fs::path& root) {
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// "usb-Quatech_Inc_SSU-100-if00-port0" names the bus first; the maker follows the first '-'.
std::string WithoutBusPrefix(const std::string& byIdName) {
  const std::size_t dash = byIdName.find('-');
  return dash == std::string::npos ? byIdName : byIdName.substr(dash + 1);
}

// tty name -> identifiers taken from the names of its links in /dev/serial/by-id.
std::map<std::string, std::vector<std::string>> ReadByIdNames(const fs::path& devRoot) {
  std::map<std::string, std::vector<std::string>> names;
  std::error_code ec;
  for (fs::directory_iterator it(devRoot / "serial" / "by-id", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code linkError;
    const fs::path target = fs::read_symlink(it->path(), linkError);
    if (linkError) continue;
    const std::string tty = target.filename().string();
    if (!IsPlainName(tty)) continue;
    names[tty].push_back(WithoutBusPrefix(it->path().filename().string()));
  }
  for (auto& [tty, ids] : names) std::sort(ids.begin(), ids.end());
  return names;
}

// Adds the first of the folders from `device` upwards (inside the sysfs root) that has any of
// `files`, one identifier per file found there.
void AddNearestStrings(const fs::path& device, const fs::path& sysRoot, const auto& files,
                       std::vector<std::string>& identifiers) {
  fs::path folder = device;
  for (int level = 0; level <= MAX_PARENT_LEVELS && IsWithin(folder, sysRoot) && folder != sysRoot; ++level) {
    bool found = false;
    for (std::string_view file : files) {
      std::string text = ReadFirstLine(folder / file);
      if (text.empty()) continue;
      identifiers.push_back(std::move(text));
      found = true;
    }
    if (found) return;
    folder = folder.parent_path();
  }
}

std::vector<std::string> ReadSysfsIdentifiers(const fs::path& sysRoot, const std::string& tty) {
  std::vector<std::string> identifiers;
  const fs::path deviceLink = sysRoot / "class" / "tty" / tty / "device";
  std::error_code ec;
  const fs::path device = fs::canonical(deviceLink, ec);
  if (ec) return identifiers;
  const fs::path canonicalRoot = fs::canonical(sysRoot, ec);
  if (ec) return identifiers;
  AddNearestStrings(device, canonicalRoot, USB_STRINGS, identifiers);
  AddNearestStrings(device, canonicalRoot, PCMCIA_STRINGS, identifiers);
  const fs::path driver = fs::read_symlink(deviceLink / "driver", ec);
  if (!ec && IsPlainName(driver.filename().string())) identifiers.push_back(driver.filename().string());
  return identifiers;
}

bool StartsWith(const std::string& identifier, std::string_view prefix) {
  return identifier.size() >= prefix.size() && identifier.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<PortCandidate> ListPortCandidates(const DiscoveryRoots& roots) {
  std::map<std::string, std::vector<std::string>> byTty = ReadByIdNames(roots.dev);
  std::error_code ec;
  for (fs::directory_iterator it(roots.sys / "class" / "tty", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code existsError;
    // Virtual terminals and pseudo-terminals have no device behind them.
    if (fs::exists(it->path() / "device", existsError)) byTty[it->path().filename().string()];
  }
  std::vector<PortCandidate> candidates;
  for (auto& [tty, ids] : byTty) {
    PortCandidate candidate{tty, std::move(ids)};
    for (std::string& id : ReadSysfsIdentifiers(roots.sys, tty)) candidate.identifiers.push_back(std::move(id));
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

std::string FindBoardPortName(const DiscoveryRoots& roots) {
  const std::vector<PortCandidate> candidates = ListPortCandidates(roots);
  for (std::string_view prefix : PREFERRED_PREFIXES) {
    for (const PortCandidate& candidate : candidates) {
      const auto& ids = candidate.identifiers;
      if (std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return StartsWith(id, prefix); }))
        return (roots.dev / candidate.ttyName).string();
    }
  }
  return (roots.dev / DEFAULT_PORT_NAME).string();
}

}  // namespace serial
