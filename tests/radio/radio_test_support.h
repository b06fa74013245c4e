// What the kq3-radio tests share: the capture files as tshark read them, kq3-radio run as a real
// child process, and a live radiotap interface made of a TAP device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace radiotest {

// A classic little-endian pcap file cut into its parts: the file header and each record, both as
// the bytes a pipe carries, and each packet's own bytes.
struct PcapFile {
  std::vector<std::uint8_t> header;
  std::vector<std::vector<std::uint8_t>> records;  // record header and packet
  std::vector<std::vector<std::uint8_t>> packets;  // the packet alone
};
PcapFile ReadPcapFile(const std::filesystem::path& file);

// One row of a stored tshark reading (.fields.tsv): field name to text.
using TsharkRow = std::map<std::string, std::string>;
std::vector<TsharkRow> ReadTsharkFields(const std::filesystem::path& file);

// The file in tests/data/pcap, by name without extension.
std::filesystem::path PcapPath(const std::string& name);
std::filesystem::path FieldsPath(const std::string& name);

// kq3-radio as a child process: its standard input a pipe the test writes, its first line (the
// device) read, its standard error kept in a file.
class RadioProcess {
 public:
  // Starts `kq3-radio args...` (with `prefix`, e.g. setpriv and its options, run through that),
  // writes `firstInput` to its standard input and waits for its first line.
  RadioProcess(const std::filesystem::path& scratch, const std::vector<std::string>& args,
               const std::vector<std::uint8_t>& firstInput = {}, const std::vector<std::string>& prefix = {});
  ~RadioProcess();
  RadioProcess(const RadioProcess&) = delete;
  RadioProcess& operator=(const RadioProcess&) = delete;

  // The device named on the first line; empty when none came within the time-out.
  const std::string& Device() const { return device_; }
  void WriteInput(const std::vector<std::uint8_t>& bytes);
  void CloseInput();
  // SIGTERM, then waits; the exit code, or -1 when it had to be killed.
  int Stop();
  // Waits for the program to end by itself; its exit code, or -1 after the time-out.
  int WaitForExit(int timeoutMs);
  std::string Stderr() const;
  // Polls its standard error until it holds `text`; false after the time-out.
  bool WaitForStderr(const std::string& text, int timeoutMs);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::filesystem::path stderrPath_;
  std::string device_;
  int exitCode_ = -1;
};

// Polls until the file holds `text`; false after the time-out.
bool WaitForFileText(const std::filesystem::path& file, const std::string& text, int timeoutMs);

// A TAP device whose hardware type is radiotap: a live interface that libpcap captures as 802.11
// with radiotap. Needs CAP_NET_ADMIN; gone when the object is.
class RadiotapTap {
 public:
  // A new name of its own, or `name` (a device made again under the name of one that went).
  explicit RadiotapTap(std::string name = {});
  ~RadiotapTap();
  RadiotapTap(const RadiotapTap&) = delete;
  RadiotapTap& operator=(const RadiotapTap&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  const std::string& Error() const { return error_; }
  // Every buffer written arrives on the interface as one received packet.
  bool Write(const std::vector<std::uint8_t>& packet);

 private:
  int fd_ = -1;
  std::string name_;
  std::string error_;
};

bool RunsAsRoot();

}  // namespace radiotest
