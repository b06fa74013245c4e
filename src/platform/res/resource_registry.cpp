#include "platform/res/resources.h"

#include <string>
#include <utility>

#include "platform/res/resource_name.h"
#include "platform/res/resource_table.h"

namespace res {
namespace {

using NamedBytes = ResourceTable<std::string, Bytes, NameLess>;

// Each table is created on first use, so generated sources may register during static
// initialisation in any order, and is never destroyed, so a thread still running at exit (or a
// static destructor) may look a resource up after main has returned.
ResourceTable<int, Bytes>& BitmapsById() {
  static auto* table = new ResourceTable<int, Bytes>;
  return *table;
}
NamedBytes& BitmapsByName() {
  static auto* table = new NamedBytes;
  return *table;
}
NamedBytes& Waves() {
  static auto* table = new NamedBytes;
  return *table;
}
ResourceTable<int, std::string>& Strings() {
  static auto* table = new ResourceTable<int, std::string>;
  return *table;
}
ResourceTable<int, DialogTemplate>& Dialogs() {
  static auto* table = new ResourceTable<int, DialogTemplate>;
  return *table;
}
ResourceTable<int, ToolBarResource>& ToolBars() {
  static auto* table = new ResourceTable<int, ToolBarResource>;
  return *table;
}

Bytes BytesOrEmpty(const Bytes* bytes) { return bytes ? *bytes : Bytes{}; }

}  // namespace

Bytes FindBitmap(int id) { return BytesOrEmpty(BitmapsById().Find(id)); }
Bytes FindBitmap(std::string_view name) { return BytesOrEmpty(BitmapsByName().Find(name)); }
Bytes FindWave(std::string_view name) { return BytesOrEmpty(Waves().Find(name)); }

std::optional<std::string> LoadString(int id) {
  const std::string* text = Strings().Find(id);
  if (!text) return std::nullopt;
  return *text;
}

const DialogTemplate* FindDialog(int id) { return Dialogs().Find(id); }
const ToolBarResource* FindToolBar(int id) { return ToolBars().Find(id); }

// An empty file would read back as a missing resource, so it is refused like a taken key.
bool RegisterBitmap(int id, Bytes bmpFile) { return !bmpFile.empty() && BitmapsById().Add(id, bmpFile); }

bool RegisterBitmap(std::string_view name, Bytes bmpFile) {
  return !name.empty() && !bmpFile.empty() && BitmapsByName().Add(name, bmpFile);
}

bool RegisterWave(std::string_view name, Bytes wavFile) {
  return !name.empty() && !wavFile.empty() && Waves().Add(name, wavFile);
}

bool RegisterString(int id, std::string_view text) { return Strings().Add(id, std::string(text)); }

bool RegisterStrings(std::span<const StringEntry> table) {
  bool allAdded = true;
  for (const StringEntry& entry : table) allAdded = RegisterString(entry.id, entry.text) && allAdded;
  return allAdded;
}

bool RegisterDialog(int id, DialogTemplate dialog) { return Dialogs().Add(id, std::move(dialog)); }

bool RegisterToolBar(int id, ToolBarResource toolBar) { return ToolBars().Add(id, std::move(toolBar)); }

}  // namespace res
