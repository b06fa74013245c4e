#include "board_sessions.h"

#include "engine/board_engine.h"
#include "messages/capture_message.h"
#include "replay/pcap_replay.h"
#include "scene/scenario_loader.h"
#include "session_log.h"

namespace logtest {

namespace {
constexpr uint8_t CHANNEL_REPORT = 4;
constexpr uint8_t CAPTURE = 6;
constexpr int64_t MILLIS_PER_SECOND = 1000;
constexpr boardsim::SimMillis STEP_MILLIS = 50;
}  // namespace

PcapSession WritePcapSession(const std::filesystem::path& pcap, const std::filesystem::path& log) {
  PcapSession session;
  const boardsim::PcapLoad load = boardsim::LoadPcapReplay(pcap.string(), 1);
  if (!load.replay) {
    session.error = load.error;
    return session;
  }
  session.skipped = load.replay->skipped;
  SessionLog out(log);
  int channel = 0;
  for (const boardsim::ReplayFrame& f : load.replay->frames) {
    const int64_t at = SESSION_START + f.at / MILLIS_PER_SECOND;
    if (f.header.channel != channel) {
      channel = f.header.channel;
      out.Message(CHANNEL_REPORT, {static_cast<uint8_t>(channel)}, at);
    }
    out.Message(CAPTURE, boardsim::BuildCapturePayload(f.header, f.frame), at);
    session.frames.push_back({channel, f.header.rssiDbm, f.frame.empty() ? uint8_t{0} : f.frame[0],
                              f.header.frameValid, at});
  }
  return session;
}

std::string WriteDemoWalk(const std::filesystem::path& scenario, const std::filesystem::path& log, int seconds,
                          std::uint64_t seed) {
  const boardsim::ScenarioLoad load = boardsim::LoadScenarioFile(scenario.string());
  if (!load.scenario) return load.error;
  boardsim::EngineSettings settings;
  settings.seed = seed;
  boardsim::BoardEngine engine(*load.scenario, settings);
  const boardsim::HostMessage scanAll{3, {static_cast<uint8_t>(boardsim::BoardMode::ScanAll)}};
  engine.OnHostMessage(scanAll, 0);
  SessionLog out(log);
  std::vector<boardsim::BoardMessage> messages;
  for (boardsim::SimMillis now = 0; now <= seconds * MILLIS_PER_SECOND; now += STEP_MILLIS) {
    messages.clear();
    engine.Advance(now, messages);
    for (const boardsim::BoardMessage& m : messages) {
      if (m.corruptChecksum || m.payload.empty()) continue;
      out.Message(m.type, m.payload, SESSION_START + now / MILLIS_PER_SECOND);
    }
  }
  return "";
}

}  // namespace logtest
