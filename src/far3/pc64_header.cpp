// pc64_header: the header read field by field.
#include "pc64_header.h"

#include <algorithm>

namespace tolvan::far3 {

std::optional<edit::TFileKind> Pc64KindOfName(TStringView host_name) {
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
  if (bytes.size() < kPc64HeaderSize ||
      !std::equal(std::begin(kPc64Signature), std::end(kPc64Signature), bytes.begin(),
                  [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }) ||
      bytes[kPc64NameEndOfs] != 0) {
    return std::nullopt;
  }
  const auto name = bytes.subspan(kPc64NameOfs, kPc64NameSize);
  const auto end =
      std::find_if(name.begin(), name.end(), [](std::uint8_t b) { return b == 0 || b == 0xA0; });
  TPc64Header header;
  header.name.assign(name.begin(), end);
  header.record_length = bytes[kPc64RecordLengthOfs];
  return header;
}

}  // namespace tolvan::far3
