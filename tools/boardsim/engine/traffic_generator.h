// The 802.11 frames on the air that the board hears while tuned to a channel for a while.
//
// Access points beacon at their interval and send data to their stations; stations send data,
// now and then probe, authenticate and leave; data frames draw an acknowledgement or an RTS
// before them. Every frame gets the level the board hears it at (with fading), a correlation
// profile from its transmitter's echoes, and sometimes damage.
#pragma once

#include <vector>

#include "boardkit/messages/capture_message.h"
#include "boardsim/scene/radio_scene.h"
#include "boardsim/sim/sim_random.h"

namespace boardsim {

struct HeardFrame {
  boardkit::SimMillis at = 0;
  const Transmitter* from = nullptr;
  bool beacon = false;
  boardkit::CaptureHeader header;
  boardkit::Bytes frame;  // PLCP header, then the MPDU without FCS
};

class TrafficGenerator {
 public:
  TrafficGenerator(const RadioScene& scene, SimRandom& random);

  // The frames decodable on `channel` during [from, from + duration), in time order.
  std::vector<HeardFrame> Heard(int channel, boardkit::SimMillis from, boardkit::SimMillis duration);

 private:
  struct Memory {
    std::uint16_t sequence = 0;
    std::uint8_t dtimCount = 0;
    std::uint64_t tsfOffsetUs = 0;  // how long the access point has been up when the board starts
    double beaconPhaseMs = 0;
  };

  void AddBeacons(const Transmitter& t, int channel, boardkit::SimMillis from, boardkit::SimMillis duration, std::vector<HeardFrame>& out);
  void AddData(const Transmitter& t, int channel, boardkit::SimMillis from, boardkit::SimMillis duration, std::vector<HeardFrame>& out);
  void AddManagement(const Transmitter& t, int channel, boardkit::SimMillis from, boardkit::SimMillis duration, std::vector<HeardFrame>& out);

  // Adds the frame `t` sends at `at`, as the board hears it on `channel`: level, profile,
  // damage. Nothing is added when the board cannot decode `t` there.
  void Hear(const Transmitter& t, int channel, boardkit::SimMillis at, std::uint8_t signal, boardkit::Bytes mpdu, bool beacon,
            std::vector<HeardFrame>& out);

  int Occurrences(double perSecond, boardkit::SimMillis duration);
  // About `bytes` of frame body from `sender` to `receiver`: ciphertext-like on a protected
  // network, real LLC/SNAP, IPv4 and UDP on an open one (never shorter than their headers).
  boardkit::Bytes DataBody(bool encrypted, std::size_t bytes, const MacAddress& sender, const MacAddress& receiver);
  std::uint8_t DataSignal(const Radio& radio);
  const Transmitter* AccessPointOf(const Transmitter& station) const;
  const Transmitter* SomeStationOf(const Transmitter& ap);
  Memory& MemoryOf(const Transmitter& t);

  const RadioScene& scene_;
  SimRandom& random_;
  std::vector<Memory> memory_;  // per transmitter, same order as the scene's
};

}  // namespace boardsim
