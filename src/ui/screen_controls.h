// What the main frame's soft-key commands ask of two screens beyond switching: the band spectrum
// steps its shaded channel and names it, the station list turns its pages. The screens implement
// these, and the frame reaches them through the views it keeps, so it needs no screen's header.
#pragma once

#include <cstdint>

namespace ui {

class SpectrumControls {
 public:
  virtual ~SpectrumControls() = default;
  virtual void ChannelDown() = 0;
  virtual void ChannelUp() = 0;
  // The channel the shade covers, 1 to 14: the one the single-channel spectrum opens on.
  virtual std::uint8_t ShadeChannel() const = 0;
};

class PagedList {
 public:
  virtual ~PagedList() = default;
  virtual void PreviousPage() = 0;
  virtual void NextPage() = 0;
};

}  // namespace ui
