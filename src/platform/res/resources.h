// The program's own resources: bitmaps, WAVE sounds, strings, dialog templates and tool bars,
// compiled into the binary and looked up by number or by name.
//
// Binary resources (the bytes of .bmp and .wav files) are registered by the sources that
// kq3_add_resources generates from a manifest; strings, dialog templates and tool bars are code and
// are registered from C++ tables. Names are case-insensitive: "ping" and "PING" are one resource.
//
// A missing resource is not an error: the lookup yields nothing and the caller draws or plays
// nothing. Resources are never removed or replaced, so every span and pointer handed out stays
// valid for the life of the process. All functions may be called from any thread, also during
// static initialisation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/res/dialog_template.h"
#include "platform/res/tool_bar_resource.h"

namespace res {

using Bytes = std::span<const std::uint8_t>;

// Lookups. An empty span or a null pointer means there is no such resource.
Bytes FindBitmap(int id);
Bytes FindBitmap(std::string_view name);
Bytes FindWave(std::string_view name);
std::optional<std::string> LoadString(int id);
const DialogTemplate* FindDialog(int id);
const ToolBarResource* FindToolBar(int id);

// Registration. Each returns false, and keeps the resource registered first, when the number or
// name is already taken, so two tables can never silently disagree about one resource; an empty
// name or an empty file is refused too, since it would read back as a missing one. The bytes
// of bitmaps and sounds are not copied: they must live as long as the process (the generated
// sources hold them in static arrays). Everything else is copied.
bool RegisterBitmap(int id, Bytes bmpFile);
bool RegisterBitmap(std::string_view name, Bytes bmpFile);
bool RegisterWave(std::string_view name, Bytes wavFile);
bool RegisterString(int id, std::string_view text);
bool RegisterDialog(int id, DialogTemplate dialog);
bool RegisterToolBar(int id, ToolBarResource toolBar);

// A string table entry, so that an application's strings can be written as one constant table.
struct StringEntry {
  int id = 0;
  std::string_view text;
};
// Registers every entry; false when any of them was already taken.
bool RegisterStrings(std::span<const StringEntry> table);

}  // namespace res
