/*
 * Feeds the simulator's parts into a SessionLog by two routes: pcap frames are converted one by
 * one, while a scenario runs through a BoardEngine on simulated time. Neither route waits for a
 * real clock. Both hand back a load failure as text before the log is opened, and both turn
 * milliseconds into whole seconds after SESSION_START.
 */
#include "board_sessions.h"

#include "air/board_mode.h"
#include "boardkit/messages/capture_message.h"
#include "boardsim/engine/board_engine.h"
#include "boardsim/replay/pcap_replay.h"
#include "boardsim/scene/scenario_loader.h"
#include "session_log.h"

namespace logtest {

namespace {
constexpr uint8_t CHANNEL_REPORT = 4;
constexpr uint8_t CAPTURE = 6;
constexpr int64_t MILLIS_PER_SECOND = 1000;
constexpr boardkit::SimMillis STEP_MILLIS = 50;
}  // namespace

PcapSession WritePcapSession(const std::filesystem::path& pcap, const std::filesystem::path& log) {
  PcapSession session;
  const boardsim::PcapLoad load = boardsim::LoadPcapReplay(pcap.string(), 1);
  if (!load) {
    session.error = load.Reason();
    return session;
  }
  session.skipped = load->skipped;
  SessionLog out(log);
  int channel = 0;
  for (const boardsim::ReplayFrame& f : load->frames) {
    // Integer division drops the part of a second: a frame at 1999 ms is stamped SESSION_START +
    // 1.
    const int64_t at = SESSION_START + f.at / MILLIS_PER_SECOND;
    // The running channel starts at 0, so a first frame on channel 6 is already preceded by a
    // report.
    if (f.header.channel != channel) {
      channel = f.header.channel;
      out.Message(CHANNEL_REPORT, {static_cast<uint8_t>(channel)}, at);
    }
    out.Message(CAPTURE, boardkit::BuildCapturePayload(f.header, f.frame), at);
    session.frames.push_back({channel, f.header.rssiDbm, f.frame.empty() ? uint8_t{0} : f.frame[0],
                              f.header.frameValid, at});
  }
  return session;
}

std::string WriteDemoWalk(const std::filesystem::path& scenario, const std::filesystem::path& log, int seconds,
                          std::uint64_t seed) {
  const boardsim::ScenarioLoad load = boardsim::LoadScenarioFile(scenario.string());
  if (!load) return load.Reason();
  boardsim::EngineSettings settings;
  settings.seed = seed;
  boardsim::BoardEngine engine(*load, settings);
  // Sent at time 0, before the first Advance, so the whole walk runs in scan-all mode.
  const boardkit::HostMessage scanAll{3, {static_cast<uint8_t>(air::MODE_SCAN_ALL)}};
  engine.OnHostMessage(scanAll, 0);
  SessionLog out(log);
  std::vector<boardkit::BoardMessage> messages;
  // The end is included: 2 seconds give the steps 0, 50, ... 2000, which is 41 calls of Advance.
  for (boardkit::SimMillis now = 0; now <= seconds * MILLIS_PER_SECOND; now += STEP_MILLIS) {
    messages.clear();
    engine.Advance(now, messages);
    for (const boardkit::BoardMessage& m : messages) {
      if (m.corruptChecksum || m.payload.empty()) continue;
      out.Message(m.type, m.payload, SESSION_START + now / MILLIS_PER_SECOND);
    }
  }
  return "";
}

}  // namespace logtest
