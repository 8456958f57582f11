// configuration: the user's choices, kept in the host's settings under the plugin's own key,
// read when the plugin starts and after each change, and one current copy for every call.
#pragma once

#include <cstdint>

#include "charset.h"
#include "far3_plugin.h"
#include "host_text.h"

namespace tolvan::far3 {

// What a disk file is called when it is copied out.
enum class THostNames : std::uint8_t {
  kByType,  // NAME.prg, NAME.seq, ... by the file's type
  kPrg,     // NAME.prg whatever the type
  kPc64,    // NAME.p00, NAME.s00, ...: the PC64 header with the exact name, then the data
};

// Which of the C64's two character sets names are shown and typed in, and the views made:
// kUpperGraphics (upper case and graphics, as the C64 starts) or kLowerUpper (lower and
// upper case, as after Shift+Commodore).
using TCharacterSet = views::TCharset;

struct TConfiguration {
  THostNames host_names = THostNames::kByType;
  TCharacterSet character_set = TCharacterSet::kUpperGraphics;
  bool ask_before_deleting = true;
  // F3 shows a BASIC program as its listing and a SEQ file as text (F4 and copying always
  // give the bytes).
  bool f3_shows_views = false;

  friend bool operator==(const TConfiguration&, const TConfiguration&) = default;
};

// The names of the values in the host's settings, each a number: the enumerators' values,
// and 0 or 1 for a yes or no. A value missing or out of range keeps its default.
inline constexpr const TChar* kSettingHostNames = TOLVAN_TEXT("HostNames");
inline constexpr const TChar* kSettingCharacterSet = TOLVAN_TEXT("CharacterSet");
inline constexpr const TChar* kSettingAskBeforeDeleting = TOLVAN_TEXT("AskBeforeDeleting");
inline constexpr const TChar* kSettingF3ShowsViews = TOLVAN_TEXT("F3ShowsViews");

// The configuration every call works with: the defaults until one is read or kept.
TConfiguration CurrentConfiguration();

// Reads the configuration from the host's settings into the current one; without settings
// (none given, or none stored yet) the defaults.
void ReadConfiguration();

// Stores configuration in the host's settings and makes it the current one (also when the
// host keeps no settings); false when the host refused to store it.
bool KeepConfiguration(const TConfiguration& configuration);

}  // namespace tolvan::far3
