/*
 * Lets a screen call its host without a null check. Until AttachHost has run, Host returns one
 * static object, shared by such screens, that ignores requests and whose collaborators are all
 * null.
 */
#include "ui/screen_view.h"

#include "ui/screen_numbers.h"

namespace ui {
namespace {

class NoHost final : public ScreenHost {
 public:
  void SwitchScreen(std::string_view, int, int) override {}
  int CurrentScreen() const override { return SCREEN_SPLASH; }
  window::View* FindScreen(std::string_view) const override { return nullptr; }
  void PlaySound(Sound) override {}
  void PostAppMessage(std::uint32_t) override {}
  const ScreenCollaborators& Collaborators() const override { return none_; }

 private:
  ScreenCollaborators none_;
};

}  // namespace

ScreenHost& ScreenView::Host() const {
  static NoHost none;
  return host_ != nullptr ? *host_ : none;
}

}  // namespace ui
