// Wardriving maps: a walk through the virtual board's drive scenario, logged as the analyzer logs
// it, exported as WiGLE CSV and as KML, and read back: the CSV by its columns, the KML with an XML
// parser. The networks, their names, channels and protection must be the scenario's, and every
// position must lie on the scenario's track.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_sessions.h"
#include "session_log.h"
#include "support/analyzer_process.h"
#include "test_frames.h"

namespace {

namespace fs = std::filesystem;
using kq3test::ProgramPath;
using kq3test::RunProgram;
using kq3test::RunResult;

constexpr int WALK_SECONDS = 150;
const fs::path DRIVE_SCENARIO = KQ3_SCENARIO_DIR "/drive.json";
// The drive scenario's track, with a margin for the interpolation between its points.
constexpr double MIN_LATITUDE = 40.7127, MAX_LATITUDE = 40.7191;
// West longitudes are negative, so the minimum is the western edge.
constexpr double MIN_LONGITUDE = -74.0061, MAX_LONGITUDE = -74.0019;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One CSV line into fields, with RFC 4180 quoting.
std::vector<std::string> CsvFields(const std::string& line) {
  // Starting with one empty field makes "a," give two fields, the last one empty, and an empty
  // line give one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A doubled quote has to be tested before a single one, which would end the quoting. So
    // "a,""b""" with its outer quotes comes out as a,"b" and its comma splits nothing.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back().push_back('"');
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

// Lines are split before quoting is looked at, so a field must not contain a line break.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(CsvFields(line));
  return rows;
}

// Takes latitude first, while KML writes longitude first, so callers with KML points swap the two.
bool OnTrack(double latitude, double longitude) {
  return latitude >= MIN_LATITUDE && latitude <= MAX_LATITUDE && longitude >= MIN_LONGITUDE &&
         longitude <= MAX_LONGITUDE;
}

struct ScenarioNetwork {
  std::string ssid;
  int channel = 0;
  bool privacy = false;
};

// Keyed by the address as the scenario spells it. The CSV test looks rows up by that same text, so
// the spelling must agree down to the letter case.
std::map<std::string, ScenarioNetwork> ScenarioNetworks() {
  std::ifstream file(DRIVE_SCENARIO);
  const nlohmann::json scenario = nlohmann::json::parse(file);
  std::map<std::string, ScenarioNetwork> networks;
  for (const auto& ap : scenario["accessPoints"]) {
    const bool hidden = ap.value("hiddenSsid", false);
    // A hidden network is expected without a name, whatever the scenario says; a missing "privacy"
    // means an open one.
    networks[ap["mac"]] = {hidden ? "" : ap["ssid"].get<std::string>(), ap["channel"], ap.value("privacy", false)};
  }
  return networks;
}

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A parsed KML document and XPath queries in the KML namespace.
class KmlDocument {
 public:
  explicit KmlDocument(const fs::path& file) {
    // The flags keep libxml2 off the network and silence its messages, so a malformed file shows
    // only as a null document, which Parsed reports.
    doc_ = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc_ == nullptr) return;
    context_ = xmlXPathNewContext(doc_);
    // XPath 1.0 does not apply a default namespace to names without a prefix, so each step of a
    // query needs "k:"; a plain //Placemark would match nothing in a KML document.
    xmlXPathRegisterNs(context_, Xml("k"), Xml("http://www.opengis.net/kml/2.2"));
  }
  ~KmlDocument() {
    // The context refers to the document, so it goes first.
    if (context_) xmlXPathFreeContext(context_);
    if (doc_) xmlFreeDoc(doc_);
  }
  // A copy would free the same document and context a second time.
  KmlDocument(const KmlDocument&) = delete;
  KmlDocument& operator=(const KmlDocument&) = delete;

  bool Parsed() const { return doc_ != nullptr; }

  // Returns the text of each matching node. An expression that cannot be evaluated and one that
  // matches nothing both give an empty list, so callers check the count.
  std::vector<std::string> Texts(const char* xpath) {
    std::vector<std::string> texts;
    xmlXPathObjectPtr result = xmlXPathEvalExpression(Xml(xpath), context_);
    if (result == nullptr) return texts;
    if (result->nodesetval != nullptr) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        // libxml2 hands out a newly allocated string here, which is copied and then has to be
        // released with xmlFree.
        xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
        texts.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
        xmlFree(content);
      }
    }
    xmlXPathFreeObject(result);
    return texts;
  }

 private:
  xmlDocPtr doc_ = nullptr;
  xmlXPathContextPtr context_ = nullptr;
};

// "lon,lat,height" triples separated by white space.
std::vector<std::array<double, 3>> Coordinates(const std::string& text) {
  std::vector<std::array<double, 3>> points;
  std::istringstream in(text);
  // Extraction skips any white space, so line breaks and indentation between triples do not
  // matter. "-74.004,40.714,10" becomes {-74.004, 40.714, 10}; a missing height stays 0.
  for (std::string triple; in >> triple;) {
    std::array<double, 3> p{};
    char comma = 0;
    std::istringstream t(triple);
    t >> p[0] >> comma >> p[1] >> comma >> p[2];
    points.push_back(p);
  }
  return points;
}

// The walk is logged once for the suite. Its tests only read the log and each writes an output
// file of its own, so their order does not matter.
class DemoWalk : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new kq3test::TempFolder;
    const std::string error = logtest::WriteDemoWalk(DRIVE_SCENARIO, Log(), WALK_SECONDS);
    ASSERT_TRUE(error.empty()) << error;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path Log() { return folder_->Path() / "LOG.KQ3"; }
  static fs::path Out(const char* name) { return folder_->Path() / name; }

  static kq3test::TempFolder* folder_;
};

kq3test::TempFolder* DemoWalk::folder_ = nullptr;

TEST_F(DemoWalk, WigleCsvParsesBackToTheScenariosNetworksOnItsTrack) {
  const RunResult r = RunProgram(ProgramPath("kq3log"), {"wigle", Log().string(), Out("walk.csv").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = CsvRows(ReadText(Out("walk.csv")));
  // Two lines come before the data, the format line and the column names, so more than two rows
  // means at least one sighting.
  ASSERT_GT(rows.size(), 2u);
  // With position 0, rfind can match only at the start, which makes this a prefix test.
  EXPECT_EQ(rows[0][0].rfind("WigleWifi-1.4", 0), 0u);
  const std::vector<std::string> header = {"MAC",       "SSID",           "AuthMode",        "FirstSeen",
                                           "Channel",   "RSSI",           "CurrentLatitude", "CurrentLongitude",
                                           "AltitudeMeters", "AccuracyMeters", "Type"};
  EXPECT_EQ(rows[1], header);

  const auto networks = ScenarioNetworks();
  std::set<std::string> seen;
  // The times already met for each network; inserting one a second time reports false, which
  // reveals a duplicate row.
  std::map<std::string, std::set<std::string>> timesOf;
  for (size_t i = 2; i < rows.size(); ++i) {
    const auto& row = rows[i];
    ASSERT_EQ(row.size(), header.size()) << i;
    const auto it = networks.find(row[0]);
    ASSERT_NE(it, networks.end()) << "a network the scenario does not have: " << row[0];
    seen.insert(row[0]);
    EXPECT_EQ(row[1], it->second.ssid) << row[0];
    // Protection is compared only as present or absent: "[ESS]" alone must go with an open
    // network, any other value with a protected one.
    EXPECT_EQ(row[2] == "[ESS]", !it->second.privacy) << row[0] << " " << row[2];
    EXPECT_EQ(std::stoi(row[4]), it->second.channel) << row[0];
    EXPECT_LT(std::stoi(row[5]), 0);
    EXPECT_GT(std::stoi(row[5]), -110);
    EXPECT_TRUE(OnTrack(std::stod(row[6]), std::stod(row[7]))) << row[6] << " " << row[7];
    EXPECT_EQ(row[10], "WIFI");
    // One row per network and GPS report.
    EXPECT_TRUE(timesOf[row[0]].insert(row[3]).second) << row[0] << " twice at " << row[3];
  }
  // Each row's address was found in the scenario, so equal counts mean that no scenario network is
  // missing from the export.
  EXPECT_EQ(seen.size(), networks.size());
}

TEST_F(DemoWalk, KmlIsValidXmlWithTheTrackAndOnePinPerNetwork) {
  const RunResult r = RunProgram(ProgramPath("kq3log"), {"kml", Log().string(), Out("walk.kml").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  KmlDocument kml(Out("walk.kml"));
  ASSERT_TRUE(kml.Parsed()) << "not well-formed XML";

  const auto tracks = kml.Texts("//k:Placemark/k:LineString/k:coordinates");
  ASSERT_EQ(tracks.size(), 1u);
  const auto track = Coordinates(tracks[0]);
  // The walk of 150 seconds must leave more than 75 points.
  EXPECT_GT(track.size(), static_cast<size_t>(WALK_SECONDS / 2));
  for (const auto& p : track) EXPECT_TRUE(OnTrack(p[1], p[0])) << p[1] << " " << p[0];

  const auto networks = ScenarioNetworks();
  const auto names = kml.Texts("//k:Folder/k:Placemark/k:name");
  const auto pins = kml.Texts("//k:Folder/k:Placemark/k:Point/k:coordinates");
  // Names and pins are counted separately, so a folder placemark without a point, or a network
  // with two pins, fails here.
  ASSERT_EQ(names.size(), networks.size());
  ASSERT_EQ(pins.size(), networks.size());
  std::set<std::string> expectedNames;
  // A hidden network has no name to show, so its pin must carry the address. The set merges
  // networks that share a name, which is why the counts are checked before it.
  for (const auto& [mac, n] : networks) expectedNames.insert(n.ssid.empty() ? mac : n.ssid);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expectedNames);
  for (const std::string& pin : pins) {
    const auto p = Coordinates(pin);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(OnTrack(p[0][1], p[0][0]));
  }
}

// Networks heard before the receiver has a fix have no place on a map; a name with markup or a
// comma still comes through whole.
TEST(MapExport, FramesWithoutAFixAreLeftOutAndNamesSurviveTheirFormats) {
  kq3test::TempFolder folder;
  const fs::path log = folder.Path() / "LOG.KQ3";
  {
    // The log object lives only in this block, so it is gone before kq3log opens the file.
    logtest::SessionLog session(log);
    const int64_t t = logtest::SESSION_START;
    const logtest::Mac early = {0x02, 0, 0, 0, 0, 1};
    const logtest::Mac tricky = {0x02, 0, 0, 0, 0, 2};
    session.Message(4, {6}, t);
    session.Message(6, logtest::CapturePayload(-50, true, logtest::BeaconFrame(early, "EARLY", 6, false)), t);
    session.Message(7, logtest::GpsPayload(40.713, -74.005, 10, 3, t), t);  // still acquiring
    // A GPS report now comes before the frame, but one without a fix, so this is the second of the
    // two frames counted as left out.
    session.Message(6, logtest::CapturePayload(-50, true, logtest::BeaconFrame(early, "EARLY", 6, false)), t);
    session.Message(7, logtest::GpsPayload(40.714, -74.004, 10, 7, t + 1), t + 1);
    // The name tries both formats: CSV has to quote the comma and double the quotes, and XML has
    // to escape the less-than sign and the ampersand.
    session.Message(6, logtest::CapturePayload(-61, true, logtest::BeaconFrame(tricky, "a,\"b\"<&>", 6, true)), t + 1);
    // This frame is heard with a fix and still must add nothing: a row for it would make four rows
    // below, and the count of frames left out stays at two.
    session.Message(6, logtest::CapturePayload(-40, false, logtest::BeaconFrame(early, "DAMAGED", 6, false)), t + 1);
  }
  const RunResult csv = RunProgram(ProgramPath("kq3log"), {"wigle", log.string(), (folder.Path() / "o.csv").string()});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_NE(csv.err.find("2 access point frames heard without a GPS fix left out"), std::string::npos) << csv.err;
  const auto rows = CsvRows(ReadText(folder.Path() / "o.csv"));
  // The two heading lines and the one frame heard with a fix.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][0], "02:00:00:00:00:02");
  EXPECT_EQ(rows[2][1], "a,\"b\"<&>");
  // The fix and the frame were both logged at t + 1, hence the second 01.
  EXPECT_EQ(rows[2][3], "2026-06-15 09:30:01");
  EXPECT_EQ(rows[2][5], "-61");

  const RunResult k = RunProgram(ProgramPath("kq3log"), {"kml", log.string(), (folder.Path() / "o.kml").string()});
  ASSERT_EQ(k.exitCode, 0) << k.err;
  KmlDocument kml(folder.Path() / "o.kml");
  ASSERT_TRUE(kml.Parsed());
  // The parser has resolved the escapes, so the name is compared as it was sent. A single entry
  // also shows that EARLY got no pin.
  EXPECT_EQ(kml.Texts("//k:Folder/k:Placemark/k:name"), std::vector<std::string>{"a,\"b\"<&>"});
  // The acquiring report is not on the track; the fix is.
  EXPECT_EQ(Coordinates(kml.Texts("//k:LineString/k:coordinates").at(0)).size(), 1u);
}

}  // namespace
