// kq3-resgen MANIFEST OUTPUT DEPFILE: compiles the files a resource manifest names into one C++
// source (OUTPUT), and writes the Make-style dependency file (DEPFILE) that tells the build to run
// again when any of them changes. Run by kq3_add_resources; see cmake/Kq3Resources.cmake.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/res/resgen/manifest.h"
#include "platform/res/resgen/resource_source.h"

namespace {

namespace fs = std::filesystem;

constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

// Written beside the target, then renamed over it, so an interrupted run never leaves half a file.
bool WriteFile(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return false;
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  return !error;
}

// Make's rules for one file name in a dependency list, as Ninja reads them too.
std::string DepfileName(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kq3-resgen: %s\n", message.c_str());
  return EXIT_BAD_INPUT;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kq3-resgen MANIFEST OUTPUT DEPFILE\n");
    return EXIT_USAGE;
  }
  const fs::path manifestPath = fs::absolute(argv[1]);
  const fs::path outputPath = fs::absolute(argv[2]);
  const fs::path depfilePath = fs::absolute(argv[3]);
  const std::string manifestName = manifestPath.string();

  const auto manifestBytes = ReadFile(manifestPath);
  if (!manifestBytes) return Fail("cannot read " + manifestName);
  const std::string manifestText(manifestBytes->begin(), manifestBytes->end());
  const sys::Result<std::vector<resgen::ManifestEntry>> parsed = resgen::ParseManifest(manifestText);
  if (!parsed) return Fail(manifestName + ": " + parsed.Reason());
  const std::vector<resgen::ManifestEntry>& entries = *parsed;

  std::vector<std::vector<std::uint8_t>> contents;
  std::string depfile = DepfileName(outputPath.string()) + ": " + DepfileName(manifestName);
  for (const resgen::ManifestEntry& entry : entries) {
    const fs::path file = (manifestPath.parent_path() / entry.path).lexically_normal();
    const std::string where = manifestName + ": line " + std::to_string(entry.line) + ": ";
    auto bytes = ReadFile(file);
    if (!bytes) return Fail(where + "cannot read " + file.string());
    if (const sys::Status kind = resgen::CheckFileKind(entry.kind, *bytes); !kind)
      return Fail(where + file.string() + " is " + kind.Reason());
    contents.push_back(std::move(*bytes));
    depfile += " \\\n  " + DepfileName(file.string());
  }

  if (!WriteFile(outputPath, resgen::GenerateSource(manifestPath.filename().string(), entries, contents)))
    return Fail("cannot write " + outputPath.string());
  if (!WriteFile(depfilePath, depfile + "\n")) return Fail("cannot write " + depfilePath.string());
  return 0;
}
