// host_names: the type's own extension on the name as the reader makes it for a folder.
#include "host_names.h"

#include <cctype>
#include <iterator>

#include "pc64_header.h"

namespace tolvan::far3 {
namespace {

// A type nibble past the five listed falls back to ".prg". The partition test has to come first,
// since CBM's nibble 5 would land there too.
const char* ExtensionOf(const TDirectoryItem& entry) {
  static constexpr const char* kByType[] = {".del", ".seq", ".prg", ".usr", ".rel"};
  if (entry.Partition) return ".cbm";
  const unsigned kind = entry.FileType & 0x0Fu;
  if (kind >= std::size(kByType)) return ".prg";
  return kByType[kind];
}

// Lowers only the characters of name, so tail must be lower case already, as the extensions from
// ExtensionOf are.
bool EndsWithIgnoringCase(const std::string& name, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != tail[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A partition passes both early returns and takes the by-type path below, which gives it ".cbm"
// under any naming.
std::string HostFileNameOf(const TDirectoryItem& entry, THostNames naming) {
  if (naming == THostNames::kPrg && !entry.Partition) return TD64::HostFileName(entry.Name);
  if (naming == THostNames::kPc64 && !entry.Partition) {
    std::string name = TD64::HostFileStem(entry.Name) + '.' +
                       static_cast<char>(Pc64Letter(entry.FileType) - 'A' + 'a') + "00";
    // The '_' goes in front, so the two digits stay last, where WithPc64Number overwrites them.
    if (IsDeviceName(name)) name.insert(name.begin(), '_');
    return name;
  }
  const char* extension = ExtensionOf(entry);
  std::string name = TD64::HostFileStem(entry.Name);
  if (!EndsWithIgnoringCase(name, extension)) name += extension;
  if (IsDeviceName(name)) name.insert(name.begin(), '_');
  return name;
}

// Writes over the last two characters, so the name must have at least two: 7 turns "x.p00" into
// "x.p07". Only the last two decimal digits are kept, so 100 would give "00" again.
std::string WithPc64Number(std::string name, unsigned number) {
  name[name.size() - 2] = static_cast<char>('0' + number / 10 % 10);
  name[name.size() - 1] = static_cast<char>('0' + number % 10);
  return name;
}

bool IsHarmlessHostName(TStringView name) {
  // The empty test comes first because back() needs a character.
  if (name.empty() || name.back() == TChar(' ') || name.back() == TChar('.')) return false;
  for (const TChar c : name) {
    if (c < TChar(' ')) return false;
    switch (c) {
      case TChar('<'):
      case TChar('>'):
      case TChar(':'):
      case TChar('"'):
      case TChar('/'):
      case TChar('\\'):
      case TChar('|'):
      case TChar('?'):
      case TChar('*'):
        return false;
      default:
        break;
    }
  }
  return !IsDeviceName(Utf8FromHost(name));
}

}  // namespace tolvan::far3
