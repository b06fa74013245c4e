// What of a log the database holds already. The analyzer appends every session to the same
// LOG.KQ3, so a log imported once and then logged on must add only what came after; the same
// bytes under another name, or at the start of a longer log, add nothing; a log that was cleared
// and logged anew is new. Each walk therefore keeps the piece of its log it was made from: its
// length and the SHA-256 of the log's header followed by the piece's bytes (for a log imported
// whole, simply the SHA-256 of the file), and the SHA-256 of the header and the piece's first
// START_WINDOW bytes, by which a log that begins with it is found without hashing every walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kq3log/db/survey_db.h"
#include "platform/sys/result.h"

namespace kq3db {

inline constexpr uint64_t LOG_HEADER_BYTES = 6;
inline constexpr uint64_t START_WINDOW = 4096;

// The SHA-256 of a whole file, 64 lower-case hexadecimal digits, or why it cannot be read; any
// size of file takes the same memory. (A log imported whole is known by it: its one piece.)
sys::Result<std::string> FileSha256(const std::string& path);

struct PieceHashes {
  std::string sha256;       // of the header and bytes [begin, end)
  std::string startSha256;  // of the header and the first START_WINDOW bytes (or all, if fewer)
};

// The hashes of a piece as its records are read, without reading the file again: the header
// first, then each record's bytes in order; Hashes() may be asked at any time (a followed log's
// piece grows from commit to commit).
class PieceHasher {
 public:
  PieceHasher();
  ~PieceHasher();
  PieceHasher(const PieceHasher&) = delete;
  PieceHasher& operator=(const PieceHasher&) = delete;

  bool Ready() const { return whole_ != nullptr && start_ != nullptr; }
  void Add(const uint8_t* bytes, size_t length);
  // The piece's hashes so far; the header counts from the first Add.
  PieceHashes Hashes() const;
  // The piece's bytes so far, without the header.
  uint64_t Length() const;

 private:
  struct EvpContext;
  EvpContext* whole_ = nullptr;
  EvpContext* start_ = nullptr;
  uint64_t added_ = 0;  // after the header
  bool headerDone_ = false;
};

// Where the log's bytes that the database does not hold yet begin: past the header and every
// piece of it that walks already hold, one after another from the start. `walks` gets the keys of
// those walks. `size` is the log's length.
sys::Result<uint64_t> FirstNewByte(SurveyDb& db, const std::string& path, uint64_t size,
                                   std::vector<std::string>& walks);

}  // namespace kq3db
