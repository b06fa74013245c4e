/*
 * Finds a layout's four labels by searching a constant table and returns a copy of them.
 */
#include "ui/soft_key_layout.h"

namespace ui {
namespace {

// Six spaces, since every label in the table is six characters long, with shorter words padded.
constexpr std::string_view kBlank = "      ";

struct LayoutEntry {
  SoftKeyLayout layout;
  SoftKeyLabels labels;
};

constexpr LayoutEntry kLayouts[] = {
    {SOFT_KEYS_MAIN, {kBlank, kBlank, kBlank, "OPTION"}},
    {SOFT_KEYS_UTILIZE, {kBlank, kBlank, " MAIN ", kBlank}},
    {SOFT_KEYS_STATIONS, {" MAIN ", "PRV PG", "NXT PG", kBlank}},
    {SOFT_KEYS_SPECTRUM, {"DWN CH", "SINGLE", " MAIN ", "UP CH "}},
    {SOFT_KEYS_MULTIPATH, {"DELAY ", kBlank, "ALL ST", "GEIGER"}},
    {SOFT_KEYS_DELAY_SPREAD, {kBlank, kBlank, kBlank, "MPATH "}},
    {SOFT_KEYS_SPECTRUM_CH, {kBlank, kBlank, "ALL CH", kBlank}},
    {SOFT_KEYS_USAGE, {kBlank, kBlank, " MAIN ", kBlank}},
    {SOFT_KEYS_GEIGER, {"MPATH ", kBlank, kBlank, kBlank}},
};

}  // namespace

std::optional<SoftKeyLabels> LabelsOf(SoftKeyLayout layout) {
  // Searched by number, not indexed, because the numbers have gaps: layout 3 is the third row, and
  // 2 and 5 have none.
  for (const LayoutEntry& entry : kLayouts) {
    if (entry.layout == layout) return entry.labels;
  }
  return std::nullopt;
}

}  // namespace ui
