// Fuzz target for everything the virtual board reads from outside: the host's byte stream,
// radiotap headers, scenario files, capture files (replayed through the engine) and capture logs
// (replayed by the board that plays them back, looping).
//
// Built with libFuzzer under the fuzz preset; otherwise a plain program that feeds it each file
// named on its command line, so ordinary CI replays the corpus.
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "boardkit/dot11/radiotap.h"
#include "boardkit/wire/host_message_decoder.h"
#include "boardsim/engine/board_engine.h"
#include "boardsim/engine/log_replay_board.h"
#include "boardsim/replay/pcap_replay.h"
#include "boardsim/scene/scenario_loader.h"

namespace {

enum Target : std::uint8_t { HOST_STREAM, RADIOTAP, SCENARIO, CAPTURE_FILE, CAPTURE_LOG, TARGETS };

void FeedHostStream(const std::uint8_t* data, std::size_t size) {
  boardkit::HostMessageDecoder decoder;
  boardsim::BoardEngine engine(boardsim::Scenario{}, boardsim::EngineSettings{});
  std::vector<boardkit::BoardMessage> out;
  for (std::size_t i = 0; i < size; ++i) {
    if (decoder.Feed(data[i]) == boardkit::HostDecodeStatus::Message) engine.OnHostMessage(decoder.Message(), static_cast<boardkit::SimMillis>(i));
    decoder.TakeDropped();
    if (i % 64 == 0) {
      engine.Advance(static_cast<boardkit::SimMillis>(i), out);
      out.clear();
    }
  }
}

void FeedCaptureFile(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!stream) return;
  boardsim::PcapLoad load = boardsim::LoadPcapReplayFromStream(stream, "fuzz", 1);
  if (!load) return;
  boardsim::ReplaySettings replay;
  replay.frames = std::move(load->frames);
  replay.fast = true;
  boardsim::BoardEngine engine(boardsim::Scenario{}, boardsim::EngineSettings{}, std::move(replay));
  engine.OnHostMessage(boardkit::HostMessage{1, {}}, 0);
  std::vector<boardkit::BoardMessage> out;
  for (boardkit::SimMillis t = 0; t < 2000 && !engine.ReplayFinished(); t += 100) engine.Advance(t, out);
}

// The log replay reads a file by its path (and reopens it to loop): a file in memory has one.
void FeedCaptureLog(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("fuzz-log", 0);
  if (fd < 0) return;
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    auto open = boardsim::LogReplay::Open("/proc/self/fd/" + std::to_string(fd));
    std::unique_ptr<boardsim::LogReplay> log = open ? std::move(*open) : nullptr;
    if (log) {
      boardsim::LogReplayBoard board(std::move(log), {"3.61", "VB0001", false, true}, nullptr);
      board.OnHostMessage(boardkit::HostMessage{1, {}}, 0);
      std::vector<boardkit::BoardMessage> out;
      for (boardkit::SimMillis t = 0; t < 10000; t += 250) {
        board.Advance(t, out);
        out.clear();
      }
    }
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto target = static_cast<Target>(data[0] % TARGETS);
  ++data, --size;
  switch (target) {
    case HOST_STREAM:
      FeedHostStream(data, size);
      break;
    case RADIOTAP:
      boardkit::ParseRadiotap(data, size);
      break;
    case SCENARIO:
      (void)boardsim::ParseScenario(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
      break;
    case CAPTURE_FILE:
      FeedCaptureFile(data, size);
      break;
    case CAPTURE_LOG:
      FeedCaptureLog(data, size);
      break;
    case TARGETS:
      break;
  }
  return 0;
}
