// Runs tshark on a capture file and reads its field output back, one map per frame.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace logtest {

using TsharkFrame = std::map<std::string, std::string>;  // field name -> text, "" when absent

// The tshark program, or empty when it is not installed.
std::optional<std::filesystem::path> FindTshark();

// One row per frame with the given fields; empty with `error` set when tshark failed.
std::vector<TsharkFrame> TsharkFields(const std::filesystem::path& tshark, const std::filesystem::path& pcap,
                                      const std::vector<std::string>& fields, std::string& error);

}  // namespace logtest
