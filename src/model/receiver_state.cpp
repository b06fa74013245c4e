#include "model/receiver_state.h"

#include <cstring>
#include <mutex>

#include "model/text_field.h"

namespace model {

ReceiverState::ReceiverState(AppMessageTarget* window, ApTable* apTable)
    : mainWindow_(window), ownTable_(apTable ? nullptr : std::make_unique<ApTable>()),
      apTable_(apTable ? apTable : ownTable_.get()) {
  CopyText(serialNumber_, INITIAL_SERIAL_NUMBER);
  CopyText(firmwareVersion_, INITIAL_FIRMWARE_VERSION);
  ResetSelectedAp();
}

ReceiverState::~ReceiverState() = default;

void ReceiverState::GetFirmwareVersion(char* out) const {
  std::lock_guard guard(boardTextLock_);
  // out is a bare pointer that carries no size, so the bound is passed by hand and the caller must
  // supply that much room.
  CopyText(out, BOARD_TEXT_SIZE, firmwareVersion_);
}

void ReceiverState::GetSerialNumber(char* out) const {
  std::lock_guard guard(boardTextLock_);
  CopyText(out, BOARD_TEXT_SIZE, serialNumber_);
}

void ReceiverState::SetFirmwareVersion(const ByteReader& text) {
  std::lock_guard guard(boardTextLock_);
  CopyTextFrom(firmwareVersion_, text, 0);
}

void ReceiverState::SetSerialNumber(const ByteReader& text) {
  std::lock_guard guard(boardTextLock_);
  CopyTextFrom(serialNumber_, text, 0);
}

void ReceiverState::SetRateCounterBytes(const uint8_t (&bytes)[RATE_COUNTER_BYTES]) {
  std::lock_guard guard(boardTextLock_);
  std::memcpy(rateCounterBytes_, bytes, RATE_COUNTER_BYTES);
}

void ReceiverState::GetRateCounterBytes(uint8_t (&out)[RATE_COUNTER_BYTES]) const {
  std::lock_guard guard(boardTextLock_);
  std::memcpy(out, rateCounterBytes_, RATE_COUNTER_BYTES);
}

bool ReceiverState::IsAuthorized(const char* macText) const {
  TableGuard guard(*apTable_);
  return authList_.Contains(macText);
}

bool ReceiverState::IsUnauthorized(const char* macText) const {
  TableGuard guard(*apTable_);
  return unauthList_.Contains(macText);
}

int ReceiverState::AddAuthorized(const char* text) {
  TableGuard guard(*apTable_);
  return authList_.Add(text);
}

int ReceiverState::AddUnauthorized(const char* text) {
  TableGuard guard(*apTable_);
  return unauthList_.Add(text);
}

int ReceiverState::RemoveAuthorized(uint32_t index) {
  TableGuard guard(*apTable_);
  return authList_.Remove(index);
}

int ReceiverState::RemoveUnauthorized(uint32_t index) {
  TableGuard guard(*apTable_);
  return unauthList_.Remove(index);
}

void ReceiverState::ClearAuthorized() {
  TableGuard guard(*apTable_);
  authList_.Clear();
}

void ReceiverState::ClearUnauthorized() {
  TableGuard guard(*apTable_);
  unauthList_.Clear();
}

void ReceiverState::ResetSelectedAp() {
  TableGuard guard(*apTable_);
  // The windows are large: clear them in place rather than through a temporary on the stack.
  std::memset(static_cast<void*>(&tracking_), 0, sizeof tracking_);
  // Has to follow the memset, which would otherwise leave the level at zero.
  tracking_.selectedAp.rssi = SELECTED_AP_RESET_RSSI;
}

void ReceiverState::SelectAp(const char* macText, const char* ssid) {
  TableGuard guard(*apTable_);
  // Takes the table lock a second time on this thread, so that lock must allow nesting. The outer
  // guard keeps other holders of the lock from seeing a cleared but unnamed selection. The reset
  // comes first because it would wipe the names, so neither argument may point into tracking_.
  ResetSelectedAp();
  CopyText(tracking_.selectedAp.mac, macText);
  CopyText(tracking_.selectedAp.ssid, ssid);
}

SelectedAp ReceiverState::CopySelectedAp() const {
  TableGuard guard(*apTable_);
  return tracking_.selectedAp;
}

void ReceiverState::GetUnauthorizedMac(char* out) const {
  TableGuard guard(*apTable_);
  CopyText(out, sizeof unauthorizedMac_, unauthorizedMac_);
}

void ReceiverState::StoreChannelSweep(const ByteReader& payload) {
  std::lock_guard guard(channelSweepLock_);
  // Takes the block from the front of the payload, so bytes after it, such as the checksum, are
  // not stored.
  payload.CopyOut(0, channelSweep_, CHANNEL_SWEEP_BYTES);
}

void ReceiverState::StoreBandSweep(const ByteReader& payload) {
  std::lock_guard guard(bandSweepLock_);
  payload.CopyOut(0, bandSweep_, BAND_SWEEP_BYTES);
}

ChannelSpectrum ReceiverState::ReadChannelSweep() const {
  std::lock_guard guard(channelSweepLock_);
  const ByteReader bytes(channelSweep_, CHANNEL_SWEEP_BYTES);
  ChannelSpectrum spectrum;
  spectrum.channel = bytes.U8(0);
  for (size_t i = 0; i < CHANNEL_SWEEP_SAMPLES; ++i) {
    // Samples start at byte 2, so the last one, i = 63, is bytes 128 and 129 of 130. The cast
    // restores the sign: 0xFFFE becomes -2.
    spectrum.samples[i] = static_cast<int16_t>(bytes.U16Le(2 + 2 * i));
  }
  return spectrum;
}

BandSpectrum ReceiverState::ReadBandSweep() const {
  std::lock_guard guard(bandSweepLock_);
  const ByteReader bytes(bandSweep_, BAND_SWEEP_BYTES);
  BandSpectrum spectrum;
  // There is no channel byte here: samples start at byte 0 and the last, i = 272, ends the
  // 546-byte block at bytes 544 and 545.
  for (size_t i = 0; i < BAND_SWEEP_SAMPLES; ++i) spectrum.samples[i] = static_cast<int16_t>(bytes.U16Le(2 * i));
  return spectrum;
}

}  // namespace model
