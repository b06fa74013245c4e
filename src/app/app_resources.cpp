/*
 * Registers the application's strings, tool bar and empty start-up form with the resource
 * registry. All of it sits in one call_once, so repeated or simultaneous calls register each table
 * a single time.
 */
#include "app/app_resources.h"

#include "platform/res/resources.h"
#include "ui/command_ids.h"

#include <mutex>

namespace app {
namespace {

// The ids skip 65003, as TOOLTIP_STRING_IDS in the header does; the two lists have to change
// together.
constexpr res::StringEntry kStrings[] = {
    {IDR_MAINFRAME, "kq3\n\nKq3\n\n\nKq3.Document\nKq3 Document"},
    {65000, "New"},
    {65001, "File"},
    {65002, "Help"},
    {65004, "Cut"},
    {65005, "Copy"},
    {65006, "Paste"},
    {65007, "About"},
};

}  // namespace

void RegisterAppResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    res::RegisterStrings(kStrings);
    res::RegisterToolBar(IDR_MAINFRAME,
                         {IDB_TOOLBAR_STRIP, 22, 16,
                          {static_cast<int>(ui::ID_SOFT_LEFT), static_cast<int>(ui::ID_MAIN_MENU),
                           static_cast<int>(ui::ID_SOFT_UP), static_cast<int>(ui::ID_SNAPSHOT),
                           static_cast<int>(ui::ID_SOFT_DOWN), static_cast<int>(ui::ID_VERSION),
                           static_cast<int>(ui::ID_SOFT_RIGHT)}});
    res::RegisterDialog(IDD_KQ3_FORM, res::DialogTemplate{});
  });
}

}  // namespace app
