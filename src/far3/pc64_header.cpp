// pc64_header: the header read field by field.
#include "pc64_header.h"

#include <algorithm>

namespace tolvan::far3 {

// Tells PC64 files by name, reads their header and builds new ones. The type lives only in the
// extension and the name and record length only in the header, so a caller needs both
// Pc64KindOfName and ReadPc64Header to take a file in. Pc64Letter and Pc64File do the reverse. The
// functions share no state.
std::optional<edit::TFileKind> Pc64KindOfName(TStringView host_name) {
  // The length test comes first, or the subtraction would wrap; "GAME.P00" has its dot at 8 - 4 =
  // 4.
  if (host_name.size() < 4 || host_name[host_name.size() - 4] != TChar('.')) return std::nullopt;
  const TStringView ext = host_name.substr(host_name.size() - 3);
  auto digit = [](TChar c) { return c >= TChar('0') && c <= TChar('9'); };
  if (!digit(ext[1]) || !digit(ext[2])) return std::nullopt;
  switch (ext[0]) {
    case TChar('P'):
    case TChar('p'):
      return edit::TFileKind::kPrg;
    case TChar('S'):
    case TChar('s'):
      return edit::TFileKind::kSeq;
    case TChar('U'):
    case TChar('u'):
      return edit::TFileKind::kUsr;
    case TChar('R'):
    case TChar('r'):
      return edit::TFileKind::kRel;
    case TChar('D'):
    case TChar('d'):
      return edit::TFileKind::kDel;
    default:
      return std::nullopt;
  }
}

std::optional<TPc64Header> ReadPc64Header(std::span<const std::uint8_t> bytes) {
  // Size is tested before any byte is indexed; exactly 26 bytes pass, as a file without data.
  if (bytes.size() < kPc64HeaderSize ||
      !std::equal(std::begin(kPc64Signature), std::end(kPc64Signature), bytes.begin(),
                  [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }) ||
      bytes[kPc64NameEndOfs] != 0) {
    return std::nullopt;
  }
  const auto name = bytes.subspan(kPc64NameOfs, kPc64NameSize);
  // With no terminator, end is name.end() and all 16 bytes count; a terminator in front gives an
  // empty name.
  const auto end =
      std::find_if(name.begin(), name.end(), [](std::uint8_t b) { return b == 0 || b == 0xA0; });
  TPc64Header header;
  header.name.assign(name.begin(), end);
  header.record_length = bytes[kPc64RecordLengthOfs];
  return header;
}

char Pc64Letter(std::uint8_t file_type) {
  static constexpr char kLetters[] = {'D', 'S', 'P', 'U', 'R'};
  const unsigned kind = file_type & 0x0Fu;
  // 0x82 gives kind 2, 'P'; kind 5 is past the table and also gives 'P'.
  return kind < sizeof kLetters ? kLetters[kind] : 'P';
}

std::vector<std::uint8_t> Pc64File(std::string_view name, std::uint8_t record_length,
                                   std::span<const std::uint8_t> data) {
  // The zero fill pads a short name and sets the byte at 0x18 that ReadPc64Header requires.
  std::vector<std::uint8_t> file(kPc64HeaderSize + data.size(), 0);
  std::copy(std::begin(kPc64Signature), std::end(kPc64Signature), file.begin());
  const std::size_t length = std::min(name.size(), kPc64NameSize);
  std::copy_n(name.begin(), length, file.begin() + kPc64NameOfs);
  file[kPc64RecordLengthOfs] = record_length;
  std::copy(data.begin(), data.end(), file.begin() + kPc64HeaderSize);
  return file;
}

}  // namespace tolvan::far3
