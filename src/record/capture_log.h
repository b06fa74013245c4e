// The capture log: while the user has logging on, every board message that passed its checksum is
// buffered with a time stamp and appended in large pieces to the file "\LOG.KQ3", for other
// software to read later.
//
// The receive thread appends records; the user-interface thread flushes them to the file. Both
// hold the lock only while touching the buffer, so the receive thread never waits on the file
// system.
//
// File: the six bytes D0 03 00 "KQ3", written when the file is created, then records. Record: the
// type (the board message type, or TIME_STAMP_RECORD), the payload length as u16 little-endian,
// the payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/sys/mutex.h"

namespace record {

inline constexpr uint32_t CAPTURE_BUFFER_SIZE = 16384;
inline constexpr uint32_t FLUSH_THRESHOLD = 4096;  // the dispatcher asks for a flush above this
inline constexpr uint32_t RECORD_HEADER_SIZE = 3;
inline constexpr uint8_t TIME_STAMP_RECORD = 0xA0;
inline constexpr char CAPTURE_LOG_PATH[] = "\\LOG.KQ3";
inline constexpr uint8_t CAPTURE_LOG_HEADER[] = {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33};

class CaptureLog {
 public:
  // enabled is kept for the main frame's call; whether anything is logged is the receiver state's
  // logEnabled switch.
  explicit CaptureLog(int enabled);
  virtual ~CaptureLog();
  CaptureLog(const CaptureLog&) = delete;
  CaptureLog& operator=(const CaptureLog&) = delete;

  // Buffers one record; a record that does not fit the buffer is dropped. Returns 0 when buffered,
  // -1 when dropped.
  int AppendRecord(uint8_t type, const uint8_t* payload, uint16_t length);

  uint32_t BufferedBytes() const;

  // Records lost since the start: refused by a full buffer, or waiting after a failed write with no
  // room left beside the newer ones.
  uint32_t DroppedRecords() const;

  // Appends the buffered records to "\LOG.KQ3" under the process's file root, creating it with its
  // header when missing. Only whole records stay in the file: a write the medium cuts short is cut
  // back to its last whole record. When the file cannot be opened the records stay buffered; when
  // the write fails the records not written go back in front of the newer ones, as many as the
  // buffer holds, so a passing fault loses only what did not fit. Returns 0 when everything
  // buffered was written, -1 otherwise.
  //
  // Only a regular file is ever written: a link at the log's name is not followed, and a FIFO, a
  // device or a socket there is not kept open (nor waited on); each is said once on stderr, and
  // the records wait as for a log that cannot be opened.
  int Flush();

  // The same onto a given host file; Flush maps the device path and calls this.
  int FlushTo(const std::filesystem::path& file);

  // The same into a file the caller opened and keeps (a pipe or device standing in for a medium
  // that hangs or fails); nothing is opened, checked or closed.
  int FlushInto(int fd);

 private:
  // Opens the log for appending, first cutting off a record left half written by an earlier
  // flush; -1 when it cannot be opened or cut. status is the open file's, its size the end that
  // records are appended to.
  int OpenForAppend(const std::filesystem::path& file, struct stat& status);

  // Takes the buffered records and writes them to the open file; what the medium did not take
  // goes back into the buffer.
  int WriteOut(int fd, const struct stat& opened);

  // Says on stderr why a file at the log's name was refused, when that is news.
  void SayRefusal(const std::filesystem::path& file, const char* refused);

  // After a write of bytes that the medium cut short after written of them: cuts the file back to
  // its last whole record, or, when the medium refuses that now, leaves the cut for the next open.
  // Returns how many of the written bytes the file keeps.
  uint32_t KeepWholeRecords(int fd, const struct stat& opened, const uint8_t* bytes, uint32_t written);

  // Puts whole records that could not be written back in front of the newer ones; the newest
  // records that no longer fit are dropped.
  void Requeue(const uint8_t* bytes, uint32_t length);

  mutable sys::Mutex lock_;
  uint8_t buffer_[CAPTURE_BUFFER_SIZE] = {};
  uint32_t count_ = 0;
  uint32_t dropped_ = 0;

  // A half record the medium would not let go of yet: the file (device and inode) and the size it
  // must be cut back to before anything more is appended. Only the flushing thread touches it.
  struct PendingCut {
    bool pending = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
  } cut_;

  // The last refusal said on stderr, until the log is opened again. Only the flushing thread
  // touches it.
  const char* refusalSaid_ = nullptr;
};

// The process-wide capture log, set while the main frame is created; null when it could not be.
extern CaptureLog* g_pCaptureLog;

}  // namespace record
