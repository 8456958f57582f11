// disk_names: one table of what a character becomes, applied the same way to every name.
#include "disk_names.h"

#include "configuration.h"

namespace tolvan::far3 {
namespace {

// The PETSCII byte for one host character in a name, or the stand-in. The printable ASCII
// that PETSCII shares keeps its byte; the four PETSCII characters the panel shows as
// Unicode (£ ↑ ← π) map back to theirs, so a name as the panel shows it goes back onto the
// disk as it was. Wildcards, the DOS's separators (, = :) and the quote that ends a name
// in the listing, and everything else, become the stand-in. Letters go back through the
// character set in use: in the upper case one both cases are its letters 0x41-0x5A, in the
// lower and upper case one small letters are 0x41-0x5A and capitals 0xC1-0xDA.
char PetsciiOf(TChar c, TCharacterSet set) {
  if (c >= TChar('a') && c <= TChar('z')) return static_cast<char>(c - TChar('a') + 0x41);
  if (c >= TChar('A') && c <= TChar('Z')) {
    return static_cast<char>(c - TChar('A') + (set == TCharacterSet::kLowerUpper ? 0xC1 : 0x41));
  }
  if (c >= TChar('0') && c <= TChar('9')) return static_cast<char>(c);
  switch (c) {
    case TChar(' '):
    case TChar('!'):
    case TChar('#'):
    case TChar('$'):
    case TChar('%'):
    case TChar('&'):
    case TChar('\''):
    case TChar('('):
    case TChar(')'):
    case TChar('+'):
    case TChar('-'):
    case TChar('.'):
    case TChar('/'):
    case TChar(';'):
    case TChar('<'):
    case TChar('>'):
    case TChar('@'):
    case TChar('['):
    case TChar(']'):
      return static_cast<char>(c);
    case TChar(0x00A3):  // £
      return '\x5C';
    case TChar(0x2191):  // ↑
      return '\x5E';
    case TChar(0x2190):  // ←
      return '\x5F';
    case TChar(0x03C0):  // π
      return '\xFF';
    default:
      return kNameStandIn;
  }
}

bool IsHighSurrogate(TChar c) { return c >= TChar(0xD800) && c <= TChar(0xDBFF); }
bool IsLowSurrogate(TChar c) { return c >= TChar(0xDC00) && c <= TChar(0xDFFF); }

// The name's bytes: one per character (a surrogate pair is one character), cut to limit.
std::string Converted(TStringView text, std::size_t limit) {
  const TCharacterSet set = CurrentConfiguration().character_set;
  std::string bytes;
  for (std::size_t i = 0; i < text.size() && bytes.size() < limit; ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    bytes.push_back(PetsciiOf(text[i], set));
  }
  return bytes;
}

bool EndsWithType(TStringView name, char a, char b, char c) {
  if (name.size() < 4 || name[name.size() - 4] != TChar('.')) return false;
  auto same = [](TChar got, char want) {
    return got == TChar(want) || got == TChar(want - 'a' + 'A');
  };
  return same(name[name.size() - 3], a) && same(name[name.size() - 2], b) &&
         same(name[name.size() - 1], c);
}

}  // namespace

TDiskFileName DiskFileNameOf(TStringView host_name) {
  TDiskFileName result;
  TStringView stem = host_name;
  if (EndsWithType(host_name, 'p', 'r', 'g')) {
    result.kind = edit::TFileKind::kPrg;
    stem.remove_suffix(4);
  } else if (EndsWithType(host_name, 's', 'e', 'q')) {
    result.kind = edit::TFileKind::kSeq;
    stem.remove_suffix(4);
  } else if (EndsWithType(host_name, 'u', 's', 'r')) {
    result.kind = edit::TFileKind::kUsr;
    stem.remove_suffix(4);
  } else if (EndsWithType(host_name, 'd', 'e', 'l')) {
    result.kind = edit::TFileKind::kDel;
    stem.remove_suffix(4);
  } else if (EndsWithType(host_name, 'r', 'e', 'l')) {
    result.kind = edit::TFileKind::kRel;
    stem.remove_suffix(4);
  }
  result.petscii = Converted(stem, kDiskNameLength);
  // A name that opens the directory ($), a buffer (#) or a replacing save (@) when the DOS
  // is given it.
  if (!result.petscii.empty() &&
      (result.petscii[0] == '$' || result.petscii[0] == '#' || result.petscii[0] == '@')) {
    result.petscii[0] = kNameStandIn;
  }
  if (result.petscii.empty()) result.petscii.push_back(kNameStandIn);
  return result;
}

std::string PetsciiOfText(TStringView text, std::size_t limit) { return Converted(text, limit); }

std::optional<std::pair<TString, TString>> SplitNameId(const TString& text) {
  const std::size_t comma = text.rfind(TChar(','));
  if (comma == TString::npos) return std::nullopt;
  TString id = text.substr(comma + 1);
  if (id.empty() || id.size() > kDiskIdLength) return std::nullopt;
  return std::make_pair(text.substr(0, comma), std::move(id));
}

}  // namespace tolvan::far3
