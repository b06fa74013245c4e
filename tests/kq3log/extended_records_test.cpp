// A capture log that holds the air extension's messages beside the original ones: the reader
// walks over them by their lengths and reads every record after them, `kq3log dump` lists them by
// number, and `kq3log pcap` exports the original captures only. This is what lets the extension
// keep its records in LOG.KQ3 itself, with no file beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/board_message_types.h"
#include "link/extended_messages.h"
#include "logreader/log_reader.h"
#include "record/capture_log.h"
#include "session_log.h"
#include "support/analyzer_process.h"
#include "test_frames.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The packets of a classic pcap file, counted.
size_t PcapPackets(const fs::path& file) {
  const Bytes bytes = logtest::ReadBytes(file);
  size_t count = 0;
  for (size_t at = 24; at + 16 <= bytes.size(); ++count) {
    const size_t length = bytes[at + 8] | bytes[at + 9] << 8 | bytes[at + 10] << 16 | static_cast<size_t>(bytes[at + 11]) << 24;
    at += 16 + length;
  }
  return count;
}

// An extended session as kq3-radio would log it: the announcing handshake, an original beacon
// capture before the extension is on, then the extension's answer, a channel and a capture by
// frequency, and one more original capture (a board switched off and on again, say).
fs::path WriteExtendedSession(const fs::path& folder) {
  const fs::path path = folder / "LOG.KQ3";
  const Bytes beacon = logtest::CapturePayload(-50, true, logtest::BeaconFrame({0x02, 0, 0, 0, 0, 1}, "lab-n-6", 6, false));
  const Bytes inner = logtest::CapturePayload(-60, true, logtest::BeaconFrame({0x02, 0, 0, 0, 3, 0}, "lab-ac-36", 36, true, 0));
  const auto capture = boardlink::EncodeAirCapture(
      {5180, {air::PhyClass::Ofdm, air::ChannelWidth::MHz20, air::GuardInterval::Ns800, 0, 1, 60},
       static_cast<uint16_t>(inner.size() - 93 - 4), 0, inner});
  const auto channel = boardlink::EncodeAirChannel({5180, air::ChannelWidth::MHz80, 5210});
  EXPECT_TRUE(capture && channel);

  logtest::SessionLog log(path);
  int64_t t = logtest::SESSION_START;
  log.Message(boardlink::BOARD_FIRMWARE_VERSION, boardlink::AnnouncingFirmwareBody("kq3-radio mac80211_hwsim", 1), t++);
  log.Message(boardlink::BOARD_CHANNEL, {6}, t++);
  log.Message(boardlink::BOARD_CAPTURE, beacon, t++);
  log.Message(boardlink::BOARD_AIR_ENABLED, boardlink::EncodeAirEnabled({1, 0x03}), t++);
  log.Message(boardlink::BOARD_AIR_CHANNEL, *channel, t++);
  log.Message(boardlink::BOARD_AIR_CAPTURE, *capture, t++);
  log.Message(boardlink::BOARD_CAPTURE, beacon, t++);
  return path;
}

TEST(ExtendedRecords, TheReaderWalksOverThemAndReadsOn) {
  kq3test::TempFolder folder;
  const fs::path path = WriteExtendedSession(folder.Path());
  auto open = logreader::LogReader::Open(path.string());
  ASSERT_TRUE(open) << open.Reason();
  std::unique_ptr<logreader::LogReader> reader = std::move(*open);
  std::vector<uint8_t> types;
  logreader::LogRecord record;
  logreader::ReadStatus status;
  while ((status = reader->Next(record)) == logreader::ReadStatus::Record) {
    if (!record.IsTimeStamp()) types.push_back(record.type);
  }
  EXPECT_EQ(status, logreader::ReadStatus::End) << reader->Damage().reason;
  EXPECT_EQ(types, (std::vector<uint8_t>{1, 4, 6, 0x20, 0x22, 0x21, 6}));
  EXPECT_EQ(reader->RecordsRead(), 14u);  // each message after its own time stamp
}

TEST(ExtendedRecords, DumpListsThemAndPcapExportsTheOriginalCapturesOnly) {
  kq3test::TempFolder folder;
  const fs::path log = WriteExtendedSession(folder.Path());

  const auto dump = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"dump", log.string()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  for (const char* name : {"type-32", "type-33", "type-34"}) EXPECT_NE(dump.out.find(name), std::string::npos) << name;
  EXPECT_NE(dump.out.find("lab-n-6"), std::string::npos);

  const fs::path out = folder.Path() / "export.pcap";
  const auto pcap = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"pcap", log.string(), out.string()});
  ASSERT_EQ(pcap.exitCode, 0) << pcap.err;
  EXPECT_EQ(PcapPackets(out), 2u);
}

}  // namespace
