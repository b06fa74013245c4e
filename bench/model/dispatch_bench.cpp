// How many capture messages the dispatcher handles per second with a table of 50 transmitters, and
// proof that, once every transmitter has its record, dispatching allocates nothing.
//
// The serial line carries 38400 baud, about 3840 bytes a second; a capture message of a beacon is
// some 200 bytes framed, so the board can deliver about 20 captures a second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "model/dispatcher.h"
#include "model/state_json.h"

namespace {

// Feeds hand-built capture messages through model::DispatchFrame into a ReceiverState and its
// ApTable, with a window target that ignores what is posted to it. Capture builds the messages,
// WithChecksum closes them, and each benchmark dispatches a type 4 message for channel 6 before
// its first capture. One benchmark times repeated dispatch over a filled table, one the first
// sight of 50 transmitters, one the JSON text of the filled state. The first two share g_counting
// and g_allocations: they zero the count, switch counting on around the dispatch calls and fail
// the run on an unexpected total.
struct NoWindow : model::AppMessageTarget {
  void PostAppMessage(uint32_t) override {}
  void ShowWarning(const char*, const char*) override {}
};

constexpr int TRANSMITTERS = 50;
// Comes to 19.2. It is reported beside the measured rate for comparison and decides nothing.
constexpr double LINE_CAPTURES_PER_SECOND = 3840.0 / 200.0;

// Appends the XOR of the type and all payload bytes, so that XORing the type with the finished
// payload gives 0. Type 4 with {6} gives 4 ^ 6 = 2, hence {6, 2}. The payload is taken by value,
// so the caller's vector stays as it was.
std::vector<uint8_t> WithChecksum(uint8_t type, std::vector<uint8_t> payload) {
  uint8_t x = type;
  for (uint8_t b : payload) x = static_cast<uint8_t>(x ^ b);
  payload.push_back(x);
  return payload;
}

// A capture message of a beacon (or a data frame) from transmitter n, announcing channel 6.
std::vector<uint8_t> Capture(int n, bool beacon) {
  std::vector<uint8_t> mac = {beacon ? uint8_t{0x80} : uint8_t{0x08}, 0, 0, 0};
  // The fixed part comes to 36 bytes: 4 here, 6 of 0xFF, the address twice, 12 zeros and the two
  // bytes 0x11 0x00. The elements add 19, so mac ends at 55 bytes.
  mac.resize(mac.size() + 6, 0xFF);
  const std::vector<uint8_t> address = {0x02, 0, 0, 0, 0, static_cast<uint8_t>(n)};
  mac.insert(mac.end(), address.begin(), address.end());
  mac.insert(mac.end(), address.begin(), address.end());
  mac.resize(mac.size() + 2 + 8 + 2, 0);
  mac.push_back(0x11);
  mac.push_back(0x00);
  // Elements: SSID "benchnet", supported rates, DS channel 6.
  static constexpr uint8_t ELEMENTS[] = {0, 8, 'b', 'e', 'n', 'c', 'h', 'n', 'e', 't', 1, 4, 0x82, 0x84, 0x8B, 0x96, 3, 1, 6};
  mac.insert(mac.end(), std::begin(ELEMENTS), std::end(ELEMENTS));
  std::vector<uint8_t> payload(93, 0);
  // A signed value stored as a byte: transmitter 0 gets -30 (226), transmitter 49 gets -79 (177).
  payload[1] = static_cast<uint8_t>(-30 - n);
  payload[90] = 1;
  // The length covers the 4 PLCP bytes as well as mac: 4 + 55 = 59, stored low byte first as 59,
  // 0.
  const size_t frameLength = 4 + mac.size();
  payload[91] = static_cast<uint8_t>(frameLength);
  payload[92] = static_cast<uint8_t>(frameLength >> 8);
  static constexpr uint8_t PLCP_11MBPS[] = {0x6E, 0, 0, 0};
  payload.insert(payload.end(), std::begin(PLCP_11MBPS), std::end(PLCP_11MBPS));
  payload.insert(payload.end(), mac.begin(), mac.end());
  return WithChecksum(6, payload);
}

void DispatchCaptures(benchmark::State& bench) {
  NoWindow window;
  model::ApTable table;
  auto state = std::make_unique<model::ReceiverState>(&window, &table);
  state->Switches().securityEnabled = 1;
  // Starting at 10 keeps the suffix at two digits, so each address text has 12 characters.
  for (int i = 0; i < TRANSMITTERS; ++i) state->AddAuthorized(("0200000000" + std::to_string(10 + i)).c_str());
  state->SelectAp("020000000007", "benchnet");
  const std::vector<uint8_t> channel = WithChecksum(4, {6});
  model::DispatchFrame(state.get(), 4, channel.data(), static_cast<uint16_t>(channel.size()));

  std::vector<std::vector<uint8_t>> captures;
  for (int i = 0; i < TRANSMITTERS; ++i) captures.push_back(Capture(i, true));
  for (int i = 0; i < TRANSMITTERS; ++i) captures.push_back(Capture(i, false));
  // Every capture is dispatched once before counting starts, so the records are allocated here and
  // not in the measured loop.
  for (const auto& c : captures) model::DispatchFrame(state.get(), 6, c.data(), static_cast<uint16_t>(c.size()));
  if (table.CountRecords() != TRANSMITTERS) bench.SkipWithError("the table did not fill");

  g_allocations = 0;
  g_counting = true;
  size_t next = 0;
  for (auto _ : bench) {
    const auto& c = captures[next];
    model::DispatchFrame(state.get(), 6, c.data(), static_cast<uint16_t>(c.size()));
    // Cycles through 100 captures, the 50 beacons first and then the 50 data frames, so both kinds
    // are measured.
    next = (next + 1) % captures.size();
  }
  // Counting must stop before the counters are filled in, because adding entries to that map
  // allocates too.
  g_counting = false;
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()));
  bench.counters["allocations"] = static_cast<double>(g_allocations.load());
  bench.counters["captures_per_s"] = benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
  bench.counters["line_captures_per_s"] = LINE_CAPTURES_PER_SECOND;
  if (g_allocations != 0) bench.SkipWithError("dispatching allocated memory");
}
BENCHMARK(DispatchCaptures);

// A new transmitter costs exactly one allocation: its record.
void NewTransmitters(benchmark::State& bench) {
  NoWindow window;
  for (auto _ : bench) {
    bench.PauseTiming();
    // Table and state are new in each iteration, otherwise the transmitters would already be known
    // from the second iteration on.
    model::ApTable table;
    auto state = std::make_unique<model::ReceiverState>(&window, &table);
    const std::vector<uint8_t> channel = WithChecksum(4, {6});
    model::DispatchFrame(state.get(), 4, channel.data(), static_cast<uint16_t>(channel.size()));
    std::vector<std::vector<uint8_t>> captures;
    for (int i = 0; i < TRANSMITTERS; ++i) captures.push_back(Capture(i, true));
    g_allocations = 0;
    g_counting = true;
    bench.ResumeTiming();
    for (const auto& c : captures) model::DispatchFrame(state.get(), 6, c.data(), static_cast<uint16_t>(c.size()));
    bench.PauseTiming();
    g_counting = false;
    // Fewer allocations than transmitters fail the run as well, not just more.
    if (g_allocations != TRANSMITTERS) bench.SkipWithError("more than one allocation per new transmitter");
    bench.ResumeTiming();
  }
  // The count is reset in every iteration, so this is the last iteration's figure: 50 / 50 = 1.
  bench.counters["allocations_per_new_transmitter"] = static_cast<double>(g_allocations.load()) / TRANSMITTERS;
}
BENCHMARK(NewTransmitters);

// The control socket's state answer with a full table.
void StateToJson(benchmark::State& bench) {
  NoWindow window;
  model::ApTable table;
  auto state = std::make_unique<model::ReceiverState>(&window, &table);
  const std::vector<uint8_t> channel = WithChecksum(4, {6});
  model::DispatchFrame(state.get(), 4, channel.data(), static_cast<uint16_t>(channel.size()));
  for (int i = 0; i < TRANSMITTERS; ++i) {
    const auto c = Capture(i, true);
    model::DispatchFrame(state.get(), 6, c.data(), static_cast<uint16_t>(c.size()));
  }
  // Building the JSON value and writing it out as text are timed together; DoNotOptimize keeps the
  // compiler from dropping the unused result.
  for (auto _ : bench) benchmark::DoNotOptimize(model::ModelToJson(*state, nullptr, nullptr, nullptr).dump());
}
BENCHMARK(StateToJson);

}  // namespace
