// disk_names: the disk name and type a host file gets when it is put onto a disk, and the
// PETSCII of a disk name or ID typed by the user.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "host_text.h"
#include "image_editor.h"

namespace tolvan::far3 {

// What a character the DOS does not take in a name becomes.
inline constexpr char kNameStandIn = '-';
// The longest name the DOS keeps.
inline constexpr std::size_t kDiskNameLength = 16;

struct TDiskFileName {
  std::string petscii;  // 1 to 16 bytes
  edit::TFileKind kind = edit::TFileKind::kPrg;
};

// The entry for the host file name (no folder in it): without its extension and of that
// type for ".prg", ".seq", ".usr", ".del" and ".rel" in any case, else a PRG of the whole
// name. (A host ".rel" file carries no record length: the put refuses it.) Letters
// become the C64's upper-case letters, characters the DOS would not take in a name its
// stand-in, and the name is cut to 16 bytes; an empty name becomes one stand-in.
TDiskFileName DiskFileNameOf(TStringView host_name);

// The longest ID the user gives.
inline constexpr std::size_t kDiskIdLength = 2;

// The name and ID of "NAME,ID" as the user typed it: the ID after the last comma, 1 or 2
// characters; nothing otherwise.
std::optional<std::pair<TString, TString>> SplitNameId(const TString& text);

// Text the user typed as PETSCII, letters and stand-ins as for a file name, cut to limit
// bytes; commas and colons become stand-ins too.
std::string PetsciiOfText(TStringView text, std::size_t limit);

}  // namespace tolvan::far3
