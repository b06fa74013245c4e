// Decoding what the records hold: time stamps, captures and their 802.11 frames, GPS reports,
// sweeps. Frames are built byte by byte here, so each case shows the one field it is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "kq3log/radiotap_header.h"
#include "logreader/board_records.h"
#include "logreader/capture_record.h"
#include "logreader/dot11_summary.h"
#include "logreader/gps_fix.h"
#include "logreader/log_time.h"
#include "session_log.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace lr = logreader;

model::ByteReader View(const Bytes& b) { return model::ByteReader(b.data(), b.size()); }

// ---- time stamps

TEST(TimeStamp, LastSecondOf2004WithMarker300) {
  // Month 12, day 31 and year 4 counted from 2000, then 23, 59 and 59 for the time. The last byte,
  // 0x2C, is the marker.
  const Bytes payload = {0x0C, 0x1F, 0x04, 0x17, 0x3B, 0x3B, 0x2C};
  const auto t = lr::DecodeTimeStamp(View(payload));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Text(), "2004-12-31 23:59:59");
  // 300 is 0x12C, and the stamp has one byte for the marker, so 0x2C, which is 44, is what comes
  // back.
  EXPECT_EQ(t->marker, 300 & 0xFF);
  // One second before 2005-01-01 00:00:00 UTC, which is 1104537600.
  EXPECT_EQ(t->EpochSeconds(), 1104537599);
}

TEST(TimeStamp, EpochSecondsAgreeWithTheCalendar) {
  struct Case {
    int y, m, d;
    int64_t days;
  };
  // The dates sit where leap rules bite: 2000 is a leap year, so March 1 is day 10957 + 31 + 29 =
  // 11017, while 2100 is not, so only 59 days precede its March 1. 2255 is the last year a
  // one-byte count from 2000 can reach.
  for (const Case& c : {Case{1970, 1, 1, 0}, Case{2000, 3, 1, 11017}, Case{2004, 2, 29, 12477},
                        Case{2100, 3, 1, 47541}, Case{2255, 12, 31, 104458}}) {
    EXPECT_EQ(lr::DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
  }
}

// ---- 802.11 frames

// A beacon or probe response MAC frame: header, fixed fields with the capability, then elements.
void Append(Bytes& out, const Bytes& more) {
  for (uint8_t b : more) out.push_back(b);
}

// The subtype fills the upper four bits of the first byte, and the type bits stay 0 for
// management: 8 gives 0x80, a beacon, and 5 gives 0x50, a probe response. The elements start at
// byte 36, after a 24-byte header and 12 bytes of fixed fields.
Bytes ManagementFrame(uint8_t subtype, uint16_t capability, const Bytes& elements) {
  Bytes f = {static_cast<uint8_t>(subtype << 4), 0x00, 0, 0};
  const Bytes ap = {0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};
  Append(f, Bytes(6, 0xFF));  // to everyone
  // Address 2, the transmitter, at bytes 10 to 15; the same value follows as address 3, the BSSID.
  Append(f, ap);
  Append(f, ap);
  Append(f, {0x10, 0x00});  // sequence
  Append(f, Bytes(8, 0));   // timestamp
  Append(f, {0x64, 0x00});  // beacon interval
  // Low byte first: 0x0011 becomes 0x11, 0x00, which sets bit 0 (ESS) and bit 4 (Privacy).
  Append(f, {static_cast<uint8_t>(capability), static_cast<uint8_t>(capability >> 8)});
  Append(f, elements);
  return f;
}

// Element id 0, a length, then the text. The length is a single byte, so `s` must not exceed 255
// characters.
Bytes Ssid(const std::string& s) {
  Bytes e = {0, static_cast<uint8_t>(s.size())};
  for (char c : s) e.push_back(static_cast<uint8_t>(c));
  return e;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) Append(out, p);
  return out;
}

const Bytes DS_6 = {3, 1, 6};
// An RSN element cut down to its version, 1, low byte first. It lists no cipher or key management
// suites, yet its presence must be enough for Wpa2.
const Bytes RSN = {48, 2, 1, 0};
// Vendor elements share id 221, so only the OUI 00-50-F2 with type 1 marks this one as WPA.
const Bytes WPA_VENDOR = {221, 6, 0x00, 0x50, 0xF2, 0x01, 1, 0};
// The same id under another OUI, which must not be mistaken for WPA.
const Bytes OTHER_VENDOR = {221, 4, 0x00, 0x10, 0x18, 0x02};
const Bytes COUNTRY = {7, 3, 'D', 'E', ' '};

struct NetworkCase {
  const char* name;
  Bytes frame;
  bool hasSsid;
  std::string ssid;
  int dsChannel;  // 0: none
  bool privacy;
  lr::Security security;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of a dump of the struct's bytes.
void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.name; }

class NetworkTable : public testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkTable, AnnouncedNetwork) {
  const NetworkCase& c = GetParam();
  const auto s = lr::SummarizeDot11(View(c.frame));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->announcesNetwork);
  EXPECT_EQ(s->hasSsid, c.hasSsid);
  EXPECT_EQ(s->ssid, c.ssid);
  // Channel 0 does not exist, so it can stand for a missing DS element in the table.
  EXPECT_EQ(s->dsChannel.value_or(0), c.dsChannel);
  EXPECT_EQ(s->privacy, c.privacy);
  EXPECT_EQ(s->security, c.security);
  ASSERT_TRUE(s->transmitter);
  EXPECT_EQ(lr::MacText(*s->transmitter), "02A0B1C2D3E4");
  EXPECT_EQ(lr::MacColonText(*s->transmitter), "02:a0:b1:c2:d3:e4");
}

// Capability 0x0011 recurs so that the elements alone decide: with no security element it means
// Wep, with RSN it means Wpa2, and with the WPA vendor element it means Wpa. The names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, NetworkTable,
    testing::Values(
        NetworkCase{"OpenBeacon", ManagementFrame(8, 0x0001, Cat({Ssid("CORP"), DS_6})), true, "CORP", 6, false,
                    lr::Security::Open},
        NetworkCase{"Wep", ManagementFrame(8, 0x0011, Cat({Ssid("OLD"), DS_6})), true, "OLD", 6, true,
                    lr::Security::Wep},
        NetworkCase{"Wpa2AfterACountryElement", ManagementFrame(8, 0x0011, Cat({Ssid("NEW"), COUNTRY, DS_6, RSN})), true,
                    "NEW", 6, true, lr::Security::Wpa2},
        NetworkCase{"WpaVendorElement", ManagementFrame(5, 0x0011, Cat({Ssid("W"), OTHER_VENDOR, WPA_VENDOR, DS_6})),
                    true, "W", 6, true, lr::Security::Wpa},
        NetworkCase{"HiddenSsidOfOneZero", ManagementFrame(8, 0x0011, Cat({{0, 1, 0}, DS_6})), true,
                    std::string(1, '\0'), 6, true, lr::Security::Wep},
        NetworkCase{"SsidCutTo32", ManagementFrame(8, 0, Ssid(std::string(40, 'x'))), true, std::string(32, 'x'), 0,
                    false, lr::Security::Open},
        // An element claiming more bytes than the frame has ends the walk: the DS element inside
        // its claimed length is not read.
        NetworkCase{"ElementRunningPastTheEnd", ManagementFrame(8, 0, Cat({Ssid("A"), {50, 200}, DS_6})), true, "A", 0,
                    false, lr::Security::Open},
        NetworkCase{"NoElements", ManagementFrame(8, 0, {}), false, "", 0, false, lr::Security::Open}),
    [](const testing::TestParamInfo<NetworkCase>& p) { return std::string(p.param.name); });

TEST(Dot11Summary, AckHasNoTransmitterAndNoNetwork) {
  // 0xD4 is 1101 01 00 in binary: subtype 13, type 1 (control), version 0. After the duration
  // comes a single address, the receiver's, and the frame ends there.
  const Bytes ack = {0xD4, 0x00, 0, 0, 0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};
  const auto s = lr::SummarizeDot11(View(ack));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->type, lr::DOT11_CONTROL);
  EXPECT_EQ(s->subtype, 13);
  EXPECT_TRUE(s->receiver);
  EXPECT_FALSE(s->transmitter);
  EXPECT_FALSE(s->announcesNetwork);
}

TEST(Dot11Summary, FrameCutInsideItsHeaderKeepsWhatIsThere) {
  const Bytes beacon = ManagementFrame(8, 0x0011, Ssid("CORP"));
  // Address 1 is whole at bytes 4 to 9, but only four of address 2's six bytes remain, so there is
  // a receiver and no transmitter.
  const Bytes cut(beacon.begin(), beacon.begin() + 14);  // Address 2 ends at 16
  const auto s = lr::SummarizeDot11(View(cut));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->receiver);
  EXPECT_FALSE(s->transmitter);
  EXPECT_FALSE(s->announcesNetwork);
  // One byte is half of the frame control field, too little for any summary.
  EXPECT_FALSE(lr::SummarizeDot11(View(Bytes{0x80})));
}

// ---- captures

TEST(Capture, HeaderFieldsAndTheFrameBehindThem) {
  // The PLCP header: SIGNAL 0x6E, SERVICE 0 and LENGTH 16, low byte first. The sizes expected
  // below come from the bytes present, 43 with this header and 39 without it, not from that
  // LENGTH.
  const Bytes frame = Cat({{0x6E, 0x00, 0x10, 0x00}, ManagementFrame(8, 0, Ssid("X"))});
  const Bytes body = logtest::CapturePayload(-45, true, frame);
  const auto c = lr::DecodeCapture(View(body));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->rssiDbm, -45);
  EXPECT_TRUE(c->frameValid);
  EXPECT_EQ(c->plcpSignal, 0x6E);
  EXPECT_EQ(c->frame.Size(), frame.size());
  EXPECT_EQ(c->mpdu.Size(), frame.size() - 4);
  EXPECT_FALSE(c->Cut());
}

TEST(Capture, LengthClaimingMoreThanTheMessageIsCut) {
  Bytes body = logtest::CapturePayload(-70, false, Bytes(50, 0x0A));
  // Overwrites the low byte of the length near the end of the 93-byte header. The decoder keeps
  // the claim in frameLength but limits the frame view to the 50 bytes that are there.
  body[91] = 200;  // claims 200 frame bytes, 50 follow
  const auto c = lr::DecodeCapture(View(body));
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->Cut());
  EXPECT_EQ(c->frame.Size(), 50u);
  EXPECT_EQ(c->frameLength, 200);
  EXPECT_FALSE(c->frameValid);
  // One byte short of the header, so nothing is decoded.
  EXPECT_FALSE(lr::DecodeCapture(View(Bytes(92, 0))));
}

TEST(Capture, RadiotapRateFromThePlcpSignal) {
  struct Case {
    uint8_t signal;
    int rate;  // 500 kbit/s units; -1 none
  };
  // SIGNAL counts 100 kbit/s, so the rate is SIGNAL / 5: 0x37 is 55, or 5.5 Mbit/s, and gives 11.
  // 0x0B is not a multiple of 5 and 0 is no rate, so both yield none.
  for (const Case& c : {Case{0x0A, 2}, Case{0x14, 4}, Case{0x37, 11}, Case{0x6E, 22}, Case{60, 12}, Case{0, -1},
                        Case{0xFF, 51}, Case{0x0B, -1}}) {
    const auto rate = lr::Rate500kbps(c.signal);
    EXPECT_EQ(rate ? *rate : -1, c.rate) << "SIGNAL " << int{c.signal};
  }
}

// ---- GPS

TEST(GpsFix, PositionOfTheSecondLatitudeAndLongitude) {
  Bytes record = logtest::GpsPayload(0, 0, 0, 7, logtest::SESSION_START);
  // Thousandths of an arc second, 3600000 to the degree: 145800000 / 3600000 = 40.5 and -266400000
  // / 3600000 = -74.
  const int32_t lat = 145800000;
  const int32_t lon = -266400000;
  for (int i = 0; i < 4; ++i) {
    // Highest byte first, unlike the sweep samples. Going through uint32_t keeps the shift of the
    // negative longitude well defined.
    record[31 + i] = static_cast<uint8_t>(static_cast<uint32_t>(lat) >> (24 - 8 * i));
    record[35 + i] = static_cast<uint8_t>(static_cast<uint32_t>(lon) >> (24 - 8 * i));
  }
  const auto fix = lr::DecodeGpsFix(View(record));
  ASSERT_TRUE(fix);
  EXPECT_DOUBLE_EQ(fix->latitude, 40.5);
  EXPECT_DOUBLE_EQ(fix->longitude, -74.0);
  EXPECT_EQ(fix->statusCode, 7);
  EXPECT_TRUE(fix->HasPosition());
  EXPECT_FALSE(lr::DecodeGpsFix(View(Bytes(151, 0))));
}

TEST(GpsFix, OnlyTwoAndThreeDimensionalFixesArePositions) {
  // Covers every value of the three-bit code. The position is the same each time, so only the code
  // can change the answer.
  for (uint8_t code = 0; code < 8; ++code) {
    const auto fix = lr::DecodeGpsFix(View(logtest::GpsPayload(1, 1, 0, code, 0)));
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->HasPosition(), code == 6 || code == 7) << int{code};
  }
}

// Real records of a GPS receiver of the kind the board relays, with the values gpsd decoded.
TEST(GpsFix, RealReceiverRecords) {
  std::ifstream in(KQ3_TESTDATA_DIR "/gps/oncore-m12_Ha_records152.bin", std::ios::binary);
  const Bytes all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::ifstream expectedFile(KQ3_TESTDATA_DIR "/gps/expected.json");
  const nlohmann::json expected = nlohmann::json::parse(expectedFile);
  const auto& messages = expected["messages"];
  // The loop below steps through `all` in strides of 152 bytes, one record per expected message,
  // so a size mismatch has to stop the test before it reads past the end.
  ASSERT_EQ(all.size(), messages.size() * 152);
  for (size_t i = 0; i < messages.size(); ++i) {
    const auto fix = lr::DecodeGpsFix(model::ByteReader(all.data() + 152 * i, 152));
    ASSERT_TRUE(fix);
    const auto& m = messages[i];
    EXPECT_EQ(fix->year, m["year"].get<int>());
    EXPECT_EQ(fix->second, m["second"].get<int>());
    EXPECT_DOUBLE_EQ(fix->latitude, m["lat_deg_at_31"].get<double>());
    EXPECT_DOUBLE_EQ(fix->longitude, m["lon_deg_at_35"].get<double>());
    EXPECT_DOUBLE_EQ(fix->heightM, m["height_cm_at_39"].get<int>() / 100.0);
    EXPECT_EQ(fix->statusCode, m["status_code_bits7to5"].get<int>());
  }
}

// ---- sweeps and channel reports

TEST(BandSweep, SamplesInQuarterDecibelsAndTheirFrequencies) {
  // 273 samples of two bytes each. The 270 not set below stay zero, which reads as 0 dBm.
  Bytes body(546, 0);
  // In 1/256 dBm: -25600 is -100 dBm and -7680 is -30 dBm.
  const int16_t raw[] = {-25600, -12345, -7680};
  for (size_t i = 0; i < 3; ++i) {
    body[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(raw[i]));
    body[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(raw[i]) >> 8);
  }
  auto sweep = lr::DecodeBandSweep(View(body));
  ASSERT_TRUE(sweep);
  EXPECT_DOUBLE_EQ(sweep->Dbm(0), -100.0);
  EXPECT_DOUBLE_EQ(sweep->Dbm(1), -12345 / 256.0);
  EXPECT_DOUBLE_EQ(lr::BandSweep::FrequencyMhz(0), 2401.0);
  // Sample 272 is the last one. From 2401 MHz that makes a step of about 0.344 MHz.
  EXPECT_NEAR(lr::BandSweep::FrequencyMhz(272), 2494.66, 0.01);
  EXPECT_EQ(sweep->PeakIndex(), 3u);  // zero, the strongest, first found at sample 3
  EXPECT_FALSE(lr::DecodeBandSweep(View(Bytes(545, 0))));
}

TEST(ChannelReport, OnlyChannelsOneToFourteen) {
  EXPECT_EQ(lr::DecodeChannelReport(View(Bytes{1})).value_or(-1), 1);
  EXPECT_EQ(lr::DecodeChannelReport(View(Bytes{14})).value_or(-1), 14);
  EXPECT_FALSE(lr::DecodeChannelReport(View(Bytes{0})));
  EXPECT_FALSE(lr::DecodeChannelReport(View(Bytes{15})));
  EXPECT_EQ(lr::ChannelFrequencyMhz(1), 2412);
  EXPECT_EQ(lr::ChannelFrequencyMhz(13), 2472);
  // Channels 1 to 13 lie 5 MHz apart, so 13 is 2412 + 12 * 5 = 2472, but 14 lies 12 MHz above 13
  // and needs its own case.
  EXPECT_EQ(lr::ChannelFrequencyMhz(14), 2484);
}

}  // namespace

// ---- the radio header of the export

namespace {

struct RadiotapCase {
  const char* name;
  kq3log::RadioInfo info;
  Bytes expected;
};

TEST(RadiotapHeader, FieldsInOrderAlignedAndOnlyWhenKnown) {
  // Bytes 2 and 3 hold the header length and byte 4 the low byte of the present mask: 0x2E sets
  // bits 1, 2, 3 and 5, and dropping the rate (bit 2) leaves 0x2A. 2437 is 0x0985, stored low byte
  // first, and -45 is 0xD3. The length stays 15 without a rate because the pad byte takes its
  // place; without a channel it is 8 + 3 = 11.
  const std::vector<RadiotapCase> cases = {
      // present: flags, rate, channel, antenna signal; the channel starts on an even offset.
      {"everything", {0x00, 22, 2437, -45}, {0, 0, 15, 0, 0x2E, 0, 0, 0, 0x00, 22, 0x85, 0x09, 0xA0, 0x00, 0xD3}},
      // Without a rate the channel needs a pad byte after the flags.
      {"no rate", {0x40, std::nullopt, 2412, -90}, {0, 0, 15, 0, 0x2A, 0, 0, 0, 0x40, 0, 0x6C, 0x09, 0xA0, 0x00, 0xA6}},
      {"no channel yet", {0x00, 2, std::nullopt, -100}, {0, 0, 11, 0, 0x26, 0, 0, 0, 0x00, 2, 0x9C}},
  };
  for (const RadiotapCase& c : cases) {
    uint8_t header[kq3log::RADIOTAP_MAX_SIZE];
    // 0xEE appears in none of the expected headers, so a pad byte that was never written shows up
    // as well as a write past the end.
    std::fill(std::begin(header), std::end(header), 0xEE);
    const size_t length = kq3log::BuildRadiotapHeader(c.info, header);
    EXPECT_EQ(Bytes(header, header + length), c.expected) << c.name;
    // What lies past the header is left alone.
    for (size_t i = length; i < sizeof header; ++i) EXPECT_EQ(header[i], 0xEE) << c.name << " byte " << i;
  }
}

}  // namespace
