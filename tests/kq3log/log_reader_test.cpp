// The reader hands out exactly the records the analyzer could have written and stops at the first
// byte that it could not have: each case is a byte stream, the records expected before the end or
// the damage, and the damage's offset.
#include "logreader/log_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "session_log.h"
#include "support/analyzer_process.h"

namespace {

using logreader::LogReader;
using logreader::LogRecord;
using logreader::ReadStatus;
using Bytes = std::vector<uint8_t>;

const Bytes HEADER = {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A board message record, checksum byte included as the analyzer logs it.
Bytes Message(uint8_t type, Bytes payload) {
  payload.push_back(logtest::Checksum(type, payload));
  Bytes out = {type, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Raw(uint8_t type, uint16_t length, Bytes payload) {
  Bytes out = {type, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Stamp(uint8_t month, uint8_t day, uint8_t year, uint8_t hour, uint8_t minute, uint8_t second) {
  return Raw(0xA0, 7, {month, day, year, hour, minute, second, 0});
}

struct Outcome {
  std::vector<uint8_t> types;
  ReadStatus status = ReadStatus::End;
  uint64_t damageOffset = 0;
  std::string reason;
};

Outcome ReadAll(const Bytes& bytes) {
  kq3test::TempFolder folder;
  const auto path = folder.Path() / "LOG.KQ3";
  logtest::WriteBytes(path, bytes);
  auto open = LogReader::Open(path.string());
  const std::string error = open.Reason();
  std::unique_ptr<LogReader> reader = open ? std::move(*open) : nullptr;
  Outcome out;
  if (!reader) {
    ADD_FAILURE() << error;
    return out;
  }
  LogRecord record;
  while ((out.status = reader->Next(record)) == ReadStatus::Record) out.types.push_back(record.type);
  out.damageOffset = reader->Damage().offset;
  out.reason = reader->Damage().reason;
  return out;
}

struct ReaderCase {
  const char* name;
  Bytes bytes;
  std::vector<uint8_t> types;
  ReadStatus status;
  uint64_t damageOffset;  // when damaged
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderTable : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, ReadsUpToTheDamage) {
  const ReaderCase& c = GetParam();
  const Outcome out = ReadAll(c.bytes);
  EXPECT_EQ(out.types, c.types);
  EXPECT_EQ(out.status, c.status) << out.reason;
  if (c.status == ReadStatus::Damaged) {
    EXPECT_EQ(out.damageOffset, c.damageOffset) << out.reason;
    EXPECT_FALSE(out.reason.empty());
  }
}

const Bytes CHANNEL_6 = Message(4, {6});
const Bytes STAMP = Stamp(12, 31, 4, 23, 59, 59);

INSTANTIATE_TEST_SUITE_P(
    Streams, ReaderTable,
    testing::Values(
        ReaderCase{"HeaderOnly", HEADER, {}, ReadStatus::End, 0},
        ReaderCase{"StampAndMessage", Cat({HEADER, STAMP, CHANNEL_6}), {0xA0, 4}, ReadStatus::End, 0},
        ReaderCase{"EmptyFile", {}, {}, ReadStatus::Damaged, 0},
        ReaderCase{"HeaderCutShort", {0xD0, 0x03, 0x00, 0x4B}, {}, ReadStatus::Damaged, 0},
        ReaderCase{"NotALog", Cat({{0x89, 'P', 'N', 'G', 0x0D, 0x0A}, CHANNEL_6}), {}, ReadStatus::Damaged, 0},
        ReaderCase{"PayloadCutShort", Cat({HEADER, STAMP, Raw(6, 203, {1, 2, 3})}), {0xA0}, ReadStatus::Damaged, 16},
        ReaderCase{"RecordHeaderCutShort", Cat({HEADER, CHANNEL_6, {6, 0xCB}}), {4}, ReadStatus::Damaged, 11},
        ReaderCase{"EmptyPayload", Cat({HEADER, CHANNEL_6, Raw(3, 0, {}), CHANNEL_6}), {4}, ReadStatus::Damaged, 11},
        ReaderCase{"LengthBeyondAnyBoardMessage", Cat({HEADER, Raw(6, 9000, Bytes(9000, 0)), CHANNEL_6}), {},
                   ReadStatus::Damaged, 6},
        ReaderCase{"ChecksumBroken", Cat({HEADER, CHANNEL_6, Raw(4, 2, {6, 0x55}), CHANNEL_6}), {4},
                   ReadStatus::Damaged, 11},
        ReaderCase{"ImpossibleMonth", Cat({HEADER, CHANNEL_6, Stamp(13, 1, 4, 0, 0, 0)}), {4}, ReadStatus::Damaged, 11},
        ReaderCase{"NoThirtiethOfFebruary", Cat({HEADER, Stamp(2, 30, 4, 0, 0, 0)}), {}, ReadStatus::Damaged, 6},
        ReaderCase{"LeapDay", Cat({HEADER, Stamp(2, 29, 4, 12, 0, 0)}), {0xA0}, ReadStatus::End, 0},
        // Types the analyzer ignores are still logged as they came, and a 0xA0 of another length
        // is a board message with a checksum like any other.
        ReaderCase{"UnknownTypesPass", Cat({HEADER, Message(33, {1, 2}), Message(0xA0, {9, 9, 9})}), {33, 0xA0},
                   ReadStatus::End, 0}),
    [](const testing::TestParamInfo<ReaderCase>& p) { return std::string(p.param.name); });

TEST(LogReader, BodyLeavesOutTheChecksumButNotAStampByte) {
  kq3test::TempFolder folder;
  const auto path = folder.Path() / "LOG.KQ3";
  logtest::WriteBytes(path, Cat({HEADER, STAMP, Message(1, {'3', '.', '6', '1', 0})}));
  auto open = LogReader::Open(path.string());
  std::unique_ptr<LogReader> reader = open ? std::move(*open) : nullptr;
  ASSERT_TRUE(reader);
  LogRecord record;
  ASSERT_EQ(reader->Next(record), ReadStatus::Record);
  EXPECT_TRUE(record.IsTimeStamp());
  EXPECT_EQ(record.Body().Size(), 7u);
  ASSERT_EQ(reader->Next(record), ReadStatus::Record);
  EXPECT_EQ(record.offset, 16u);
  EXPECT_EQ(record.payload.Size(), 6u);
  EXPECT_EQ(record.Body().Size(), 5u);
  EXPECT_EQ(record.Body().U8(4), 0);
}

// A followed log grows byte by byte: wherever it stops, inside the header or a record, the reader
// answers End and waits; every record comes once it is whole, and damage is damage all the same.
TEST(LogReader, FollowedLogIsReadAsItGrowsAtEveryCut) {
  const Bytes whole = Cat({HEADER, STAMP, CHANNEL_6, Message(1, {'3', '.', '6', '1', 0})});
  kq3test::TempFolder folder;
  const auto path = folder.Path() / "LOG.KQ3";
  logtest::WriteBytes(path, {});
  auto open = LogReader::Open(path.string());
  const std::string error = open.Reason();
  std::unique_ptr<LogReader> reader = open ? std::move(*open) : nullptr;
  ASSERT_TRUE(reader) << error;
  reader->Follow();
  std::vector<uint8_t> types;
  LogRecord record;
  for (size_t size = 1; size <= whole.size(); ++size) {
    logtest::WriteBytes(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    ReadStatus status;
    while ((status = reader->Next(record)) == ReadStatus::Record) types.push_back(record.type);
    ASSERT_EQ(status, ReadStatus::End) << "at " << size << " bytes: " << reader->Damage().reason;
  }
  EXPECT_EQ(types, (std::vector<uint8_t>{0xA0, 4, 1}));
  EXPECT_EQ(reader->Position(), whole.size());

  logtest::WriteBytes(path, Cat({whole, Raw(6, 0, {})}));
  EXPECT_EQ(reader->Next(record), ReadStatus::Damaged);
  EXPECT_EQ(reader->Damage().offset, whole.size());
}

TEST(LogReader, MissingFileSaysWhy) {
  const auto open = LogReader::Open("/nonexistent/LOG.KQ3");
  EXPECT_FALSE(open);
  EXPECT_NE(open.Reason().find("/nonexistent/LOG.KQ3"), std::string::npos);
}

// A log several times the reader's buffer, with records of every size straddling the refills:
// every record comes out whole and in place, and a cut at the very end is found after all of them.
TEST(LogReader, StreamsALongLogAcrossItsBufferRefills) {
  kq3test::TempFolder folder;
  const auto path = folder.Path() / "LOG.KQ3";
  std::vector<size_t> lengths;
  {
    logtest::SessionLog log(path);
    for (int i = 0; i < 2000; ++i) {
      const size_t length = 1 + static_cast<size_t>(i * 7919) % 4000;
      Bytes payload(length);
      for (size_t k = 0; k < length; ++k) payload[k] = static_cast<uint8_t>(i + k);
      log.Message(6, payload, logtest::SESSION_START + i);
      lengths.push_back(length + 1);  // the checksum byte
    }
  }
  const uint64_t size = std::filesystem::file_size(path);
  ASSERT_GT(size, 3u << 20);
  std::filesystem::resize_file(path, size - 1);

  auto open = LogReader::Open(path.string());
  std::unique_ptr<LogReader> reader = open ? std::move(*open) : nullptr;
  ASSERT_TRUE(reader);
  LogRecord record;
  uint64_t expectedOffset = 6;
  size_t frames = 0;
  while (reader->Next(record) == ReadStatus::Record) {
    ASSERT_EQ(record.offset, expectedOffset);
    if (!record.IsTimeStamp()) {
      ASSERT_EQ(record.payload.Size(), lengths[frames]);
      ASSERT_EQ(record.payload.U8(0), static_cast<uint8_t>(frames));
      ++frames;
    }
    expectedOffset += 3 + record.payload.Size();
  }
  EXPECT_EQ(frames, lengths.size() - 1);
  EXPECT_EQ(reader->Next(record), ReadStatus::Damaged);
  EXPECT_EQ(reader->Damage().offset, expectedOffset);
}

}  // namespace
