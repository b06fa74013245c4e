// What a screen may ask of the frame that shows it. The frame implements it and hands itself to
// every screen it makes, so a screen needs no knowledge of the application around it: the
// collaborators it reads and changes come through here too.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/screen_collaborators.h"
#include "ui/sounds.h"

namespace window {
class View;
}

namespace ui {

class ScreenHost {
 public:
  virtual ~ScreenHost() = default;

  // Shows the screen of viewClass (making its view on first use with the identifier creationId)
  // and records screenNumber; nothing changes when that screen is already shown, or when no
  // screen of that class exists in this program.
  virtual void SwitchScreen(std::string_view viewClass, int creationId, int screenNumber) = 0;
  // The number of the screen shown (ui/screen_numbers.h).
  virtual int CurrentScreen() const = 0;
  // The view kept for a screen class, or nullptr before its first visit.
  virtual window::View* FindScreen(std::string_view viewClass) const = 0;
  virtual void PlaySound(Sound sound) = 0;
  // Queues an application message to the frame, from any thread.
  virtual void PostAppMessage(std::uint32_t message) = 0;
  // What the screens read and change besides the frame (ui/screen_collaborators.h).
  virtual const ScreenCollaborators& Collaborators() const = 0;
};

}  // namespace ui
