#include "screens/security.h"

#include <cstdio>
#include <memory>

#include "model/mac_list_file.h"
#include "model/mac_text.h"
#include "model/receiver_access.h"
#include "platform/res/resources.h"
#include "platform/sys/file_root.h"
#include "platform/window/edit_box.h"
#include "platform/window/list_box.h"
#include "platform/window/messages.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "screens/security_form.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace screens {
namespace {

using model::AUTH_LIST_FILE;
using model::ListEntries;
using model::ReadListFile;
using model::UNAUTH_LIST_FILE;
using model::WriteListFile;

const window::ViewClassRegistrar registrar(ui::SECURITY_CLASS, [] { return std::make_unique<Security>(); });
// Runs during static initialization; the bool exists only to give the call a place to run, and the
// constructor names it so that it counts as used.
const bool formRegistered = res::RegisterDialog(IDD_SECURITY_FORM, SecurityFormTemplate());

constexpr gdi::Rect kAuthorizedCountRect{10, 40, 170, 55};
constexpr gdi::Rect kUnauthorizedCountRect{10, 120, 170, 135};
constexpr gdi::Rect kMainLabelRect{113, 257, 163, 267};
// The free row between the SAVE and RETRIEVE buttons and the "MAIN" label.
constexpr gdi::Rect kRefusalRect{0, 244, 240, 256};
constexpr char kRefusalText[] = "NOT A MAC ADDRESS - NOTHING ADDED";
// Room the list boxes reserve for each entry: an address and its terminator, with some to spare.
constexpr std::size_t kListBoxEntryBytes = 16;

// Only a count of exactly 1 takes the singular: 0 gives "AUTHORIZED (0 items)". The longest text,
// UNAUTHORIZED with a ten-digit count, is 31 characters and fits the buffer.
std::string CountText(const char* listName, std::uint32_t count) {
  char text[48];
  if (count == 1) {
    std::snprintf(text, sizeof text, "%s (1 item)", listName);
  } else {
    std::snprintf(text, sizeof text, "%s (%u items)", listName, static_cast<unsigned>(count));
  }
  return text;
}

// What the lists take from a typed or listed text: its first 12 characters.
std::string EntryOf(const std::string& text) { return text.substr(0, model::MAC_LIST_COMPARED); }

// Copies the entries into strings of their own, so the result stays valid after the caller's guard
// is gone. The caller must hold that guard during the copy.
ListEntries EntriesOf(const model::MacList& list) {
  ListEntries entries;
  // The count is capped at the array's limit, so the loop never reads past the last slot even if
  // count is larger.
  const std::uint32_t used = list.count < model::MAC_LIST_LIMIT ? list.count : model::MAC_LIST_LIMIT;
  entries.reserve(used);
  for (std::uint32_t i = 0; i < used; ++i) entries.emplace_back(list.entries[i]);
  return entries;
}

// Replaces rather than merges: the old entries go first, and an empty vector leaves the list
// empty. Call it with the table's guard held.
void ReplaceEntries(model::MacList& list, const ListEntries& entries) {
  list.Clear();
  for (const std::string& entry : entries) list.Add(entry.c_str());
}

// Rebuilds a list box from its list, but only when the list is flagged as changed, so an ordinary
// repaint leaves the box's selection and scroll position alone. The caller holds the guard.
void RefillFrom(model::MacList& list, window::ListBox* box) {
  if (!list.changed) return;
  if (box) {
    box->ResetContent();
    box->InitStorage(static_cast<int>(list.count), kListBoxEntryBytes);
    for (std::uint32_t i = 0; i < list.count && i < model::MAC_LIST_LIMIT; ++i) box->AddString(list.entries[i]);
  }
  // Cleared under the same guard the entries were read under, so a change made by another holder
  // of the lock cannot fall between the copy and the clearing.
  list.changed = 0;
}

// Where a list file lies in the files root; no path without one, so nothing is read or written.
std::filesystem::path HostPath(const ui::ScreenCollaborators& collaborators, const char* devicePath) {
  return collaborators.files ? collaborators.files->Map(devicePath) : std::filesystem::path();
}

}  // namespace

Security::Security() : ui::ScreenView(IDD_SECURITY_FORM) { static_cast<void>(formRegistered); }

Security::~Security() = default;

int Security::OnCreate() {
  const int created = ui::ScreenView::OnCreate();
  keypad_.Create(*this, {IDC_AUTH_LIST, IDC_DELETE_AUTHORIZED, IDC_CLEAR_AUTHORIZED, IDC_UNAUTH_LIST, IDC_AUTHORIZE,
                         IDC_CLEAR_UNAUTHORIZED});
  return created;
}

// These three lookups can come back null, and each caller tests for it before using the control.
window::EditBox* Security::EntryBox() const { return GetControl<window::EditBox>(IDC_AUTH_ENTRY); }
window::ListBox* Security::AuthListBox() const { return GetControl<window::ListBox>(IDC_AUTH_LIST); }
window::ListBox* Security::UnauthListBox() const { return GetControl<window::ListBox>(IDC_UNAUTH_LIST); }

void Security::OnDraw(gdi::Dc& dc) {
  dc.FillSolidRect(GetClientRect(), ui::BLACK);
  const model::ReceiverReadings* state = Collaborators().readings;
  std::uint32_t authCount = 0;
  std::uint32_t unauthCount = 0;
  if (state) {
    model::TableGuard guard(state->Table());
    authCount = state->AuthList(guard).count;
    unauthCount = state->UnauthList(guard).count;
  }
  dc.SetBkColor(ui::BLACK);
  if (!keypad_.IsShown()) {
    dc.SetTextColor(ui::BRIGHT_GREEN);
    dc.DrawText(CountText("AUTHORIZED", authCount), kAuthorizedCountRect, 0);
    dc.SetTextColor(ui::RED);
    dc.DrawText(CountText("UNAUTHORIZED", unauthCount), kUnauthorizedCountRect, 0);
  }
  dc.SetTextColor(ui::RED);
  if (entryRefused_) dc.DrawText(kRefusalText, kRefusalRect, gdi::DT_CENTER);
  dc.DrawText(" MAIN ", kMainLabelRect, 0);
  RefillChangedLists();
}

void Security::RefillChangedLists() {
  model::ReceiverRequests* state = Collaborators().requests;
  if (!state) return;
  model::TableGuard guard(state->Table());
  RefillFrom(state->AuthList(guard), AuthListBox());
  RefillFrom(state->UnauthList(guard), UnauthListBox());
}

void Security::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_SECURITY, virtualKey))
    window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

void Security::OnLButtonDown(unsigned flags, gdi::Point point) {
  // The INC box is not drawn here, yet its tap still counts the marker up.
  ui::HandleIncTap(point, Collaborators());
  window::FormView::OnLButtonDown(flags, point);
}

bool Security::OnCommand(unsigned id) {
  if (keypad_.OnCommand(id, EntryBox())) return true;
  if (entryRefused_) {
    entryRefused_ = false;
    Invalidate(false);
  }
  switch (id) {
    case IDC_ADD_AUTHORIZED:
      OnAdd();
      return true;
    case IDC_DELETE_AUTHORIZED:
      OnDelete();
      return true;
    case IDC_AUTHORIZE:
      OnAuthorize();
      return true;
    case IDC_CLEAR_AUTHORIZED:
      OnClearAuthorized();
      return true;
    case IDC_CLEAR_UNAUTHORIZED:
      OnClearUnauthorized();
      return true;
    case IDC_GENERATE_AUTHORIZED:
      OnGenerate();
      return true;
    case IDC_SAVE_LISTS:
      OnSave();
      return true;
    case IDC_RETRIEVE_LISTS:
      OnRetrieve();
      return true;
    default:
      return window::FormView::OnCommand(id);
  }
}

bool Security::OnControlNotify(unsigned id, unsigned notification) {
  if (static_cast<int>(id) != IDC_AUTH_ENTRY) return window::FormView::OnControlNotify(id, notification);
  if (notification == window::EN_SETFOCUS) keypad_.Show(true);
  if (notification == window::EN_ENTER) OnCommand(IDC_ADD_AUTHORIZED);
  return true;
}

// If the edit box is not there, entryText_ keeps the text of the previous read.
void Security::ReadEntryText() {
  if (window::EditBox* box = EntryBox()) entryText_ = box->GetWindowText();
}

void Security::OnAdd() {
  ReadEntryText();
  keypad_.Show(false);
  Invalidate(false);
  // Only an address goes on the list, as the 12 digits the table keys its records by: an entry in
  // any other form could never match one. The text stays in the box to be put right.
  const std::optional<std::string> mac = model::ParseMacText(entryText_);
  if (!mac) {
    entryRefused_ = true;
    return;
  }
  if (window::ListBox* box = AuthListBox()) box->AddString(*mac);
  if (model::ReceiverRequests* state = Collaborators().requests) state->AddAuthorized(mac->c_str());
  // The box is emptied for the next address: typing on after an Add would run two into one.
  if (window::EditBox* box = EntryBox()) {
    box->SetSel(0, -1);
    box->SendMessage(window::WM_CLEAR);
  }
}

void Security::OnDelete() {
  window::ListBox* box = AuthListBox();
  if (!box) return;
  const int index = box->GetAnchorIndex();
  if (index < 0 || index >= box->GetCount()) return;
  box->DeleteString(index);
  if (model::ReceiverRequests* state = Collaborators().requests)
    state->RemoveAuthorized(static_cast<std::uint32_t>(index));
  Invalidate(false);
}

void Security::OnAuthorize() {
  window::ListBox* unauthorized = UnauthListBox();
  if (!unauthorized) return;
  const int index = unauthorized->GetCurSel();
  if (index == window::LB_ERR) return;
  const std::string text = unauthorized->GetText(index);
  if (window::ListBox* authorized = AuthListBox()) authorized->AddString(text);
  model::ReceiverRequests* state = Collaborators().requests;
  if (state) state->AddAuthorized(EntryOf(text).c_str());
  unauthorized->DeleteString(index);
  if (state) state->RemoveUnauthorized(static_cast<std::uint32_t>(index));
  Invalidate(false);
}

void Security::OnClearAuthorized() {
  if (window::ListBox* box = AuthListBox()) box->ResetContent();
  if (model::ReceiverRequests* state = Collaborators().requests) state->ClearAuthorized();
  Invalidate(true);
}

void Security::OnClearUnauthorized() {
  if (window::ListBox* box = UnauthListBox()) box->ResetContent();
  if (model::ReceiverRequests* state = Collaborators().requests) state->ClearUnauthorized();
  Invalidate(true);
}

void Security::OnGenerate() {
  Host().PlaySound(ui::Sound::Ping);
  window::ListBox* box = AuthListBox();
  if (box) box->ResetContent();
  model::ReceiverRequests* state = Collaborators().requests;
  if (!state) return;
  model::TableGuard guard(state->Table());
  model::MacList& authorized = state->AuthList(guard);
  authorized.Clear();
  for (const model::ApRecord* record = guard.NthRecord(1); record != nullptr; record = guard.NextRecord(record)) {
    if (box) box->AddString(record->mac);
    authorized.Add(record->mac);
  }
  // No repaint: the counts show, and list box 1003 is rebuilt from the list (at most 999
  // entries), at the next one.
}

void Security::OnSave() {
  const model::ReceiverReadings* state = Collaborators().readings;
  if (!state) return;
  ListEntries authorized;
  ListEntries unauthorized;
  {
    model::TableGuard guard(state->Table());
    authorized = EntriesOf(state->AuthList(guard));
    unauthorized = EntriesOf(state->UnauthList(guard));
  }
  // A file that cannot be written keeps what it held; the lists are not touched either way.
  WriteListFile(HostPath(Collaborators(), AUTH_LIST_FILE), authorized);
  WriteListFile(HostPath(Collaborators(), UNAUTH_LIST_FILE), unauthorized);
}

void Security::OnRetrieve() {
  model::ReceiverRequests* state = Collaborators().requests;
  if (!state) return;
  // The files are read before the lock is taken, so the receive thread never waits on them.
  const std::optional<ListEntries> authorized = ReadListFile(HostPath(Collaborators(), AUTH_LIST_FILE));
  const std::optional<ListEntries> unauthorized = ReadListFile(HostPath(Collaborators(), UNAUTH_LIST_FILE));
  {
    model::TableGuard guard(state->Table());
    if (authorized) ReplaceEntries(state->AuthList(guard), *authorized);
    if (unauthorized) ReplaceEntries(state->UnauthList(guard), *unauthorized);
  }
  Invalidate(false);
}

}  // namespace screens
