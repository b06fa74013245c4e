// The decoding of captured 802.11 frames: beacons fill the access point table, data frames the
// station records; both feed the traffic counters, the selected access point's statistics and the
// unauthorized-access-point alarm.
//
// A capture is counted only while the channel of the latest walked beacon is the tuned channel, so
// frames heard from a neighbouring channel never enter the table. Every read of the capture goes
// through a ByteReader over the received payload, and every copy is bounded by its capture area.
#pragma once

#include <cstdint>

#include "air/phy.h"
#include "model/ap_table.h"
#include "model/receiver_state.h"

namespace model {

// Element IDs the walk knows.
inline constexpr uint8_t ELEMENT_SSID = 0;
inline constexpr uint8_t ELEMENT_SUPPORTED_RATES = 1;
inline constexpr uint8_t ELEMENT_FH_PARAMETERS = 2;
inline constexpr uint8_t ELEMENT_DS_PARAMETERS = 3;
inline constexpr uint8_t ELEMENT_CF_PARAMETERS = 4;
inline constexpr uint8_t ELEMENT_TIM = 5;
inline constexpr uint8_t ELEMENT_IBSS_PARAMETERS = 6;
inline constexpr uint8_t ELEMENT_CHALLENGE_TEXT = 16;

inline constexpr int SSID_MAX_LENGTH = 32;
inline constexpr int16_t ELEMENT_COPY_LIMIT = 2047;
inline constexpr uint32_t AIRTIME_PER_BYTE = 10;

// What an extended capture (board type 0x21) tells beyond the capture it carries: the frequency
// of the primary channel the frame was heard on and how it was sent. The original board's
// captures come without it: heard on the tuned 2.4 GHz channel, at the PLCP header's DSSS rate.
struct HeardAir {
  int frequencyMhz = 0;
  air::Phy phy;
};

// For capture messages whose frame is a beacon (and every message of types 9 and 10). `payload`
// holds the 93-byte capture header and the frame, as message type 6 carries them.
void ParseBeaconCapture(ReceiverState& state, const uint8_t* payload, uint16_t length, const HeardAir* air = nullptr);

// For capture messages whose frame is a data frame.
void ParseStationCapture(ReceiverState& state, const uint8_t* payload, uint16_t length, const HeardAir* air = nullptr);

// Walks a beacon's information elements for its SSID and DS channel. An unknown element ends the
// walk, and so does an element that runs past the n bytes given.
void WalkInformationElements(ReceiverState& state, const TableGuard& guard, const uint8_t* bytes, int16_t n);

// While security is on, the first intact frame of an address on neither list raises the alarm
// once and puts the address on the unauthorized list.
void CheckUnauthorized(ReceiverState& state, const TableGuard& guard, const char* macText, uint8_t frameValid);

}  // namespace model
