// view_text: the text of each view as the FAR 3 plugin shows it: the views library's, with
// the lines this plugin adds in the user's language (how a listing ends).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "charset.h"
#include "host_text.h"

namespace tolvan::far3 {

enum class TView : std::uint8_t { kBasic, kText, kDirectory };

// A program file's listing, UTF-8, with a last line saying why it ends where it does when
// that is not the program's end; nothing when the file is no BASIC program.
std::optional<std::string> BasicViewText(std::span<const std::uint8_t> file,
                                         views::TCharset charset);

// An address as four upper-case hex digits, as the views' messages give it after a '$'.
TString AddressText(std::uint16_t address);

// The load address of a file of at least 2 bytes.
std::optional<std::uint16_t> LoadAddressOf(std::span<const std::uint8_t> file);

// Whether a file of this type and these bytes has a view F3 shows instead of its bytes: a
// PRG that is a BASIC program, and a SEQ file.
std::optional<TView> ViewForF3(std::uint8_t file_type, std::span<const std::uint8_t> file);

// The text of view for a file's bytes (kBasic, kText); nothing for kBasic of a file that
// is no BASIC program.
std::optional<std::string> FileViewText(TView view, std::span<const std::uint8_t> file,
                                        views::TCharset charset);

}  // namespace tolvan::far3
