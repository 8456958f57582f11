// The T64 builder: header, directory slots and data laid out as converters write them.
#include "t64_builder.h"

#include <algorithm>

#include "t64_format.h"

namespace tolvan::testing {

namespace {

// Low byte first: 0x0801 is stored as 01 08. The buffer must already reach past pos + 1.
void PutWord(TBytes& bytes, std::size_t pos, std::uint16_t value) {
  bytes[pos] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLong(TBytes& bytes, std::size_t pos, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[pos + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Text longer than width is cut, and shorter text is filled with pad.
void PutText(TBytes& bytes, std::size_t pos, const std::string& text, std::size_t width,
             std::uint8_t pad) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[pos + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad;
  }
}

}  // namespace

// The reference points into entries, so it holds only until the next Add or AddFree, which may
// move them.
TTapeEntry& TTapeBuilder::Add(const std::string& file_name, TBytes data, std::uint16_t start) {
  TTapeEntry& e = entries.emplace_back();
  e.name = file_name;
  e.data = std::move(data);
  e.start = start;
  return e;
}

void TTapeBuilder::AddFree() { entries.emplace_back().entry_type = 0; }

TBytes TTapeBuilder::Build() const {
  // The directory has room for each entry even when slots declares fewer: with slots = 1 and three
  // entries, three are written while the header still says 1.
  const std::size_t directory_slots = std::max<std::size_t>(slots.value_or(0), entries.size());
  TBytes bytes(t64::kHeaderSize + directory_slots * t64::kEntrySize, 0);
  PutText(bytes, t64::kSignatureOfs, signature, t64::kSignatureSize, 0x00);
  PutWord(bytes, t64::kVersionOfs, 0x0101);
  const auto in_use = static_cast<std::uint16_t>(std::count_if(
      entries.begin(), entries.end(), [](const TTapeEntry& e) { return e.entry_type != 0; }));
  PutWord(bytes, t64::kSlotCountOfs, slots.value_or(static_cast<std::uint16_t>(entries.size())));
  PutWord(bytes, t64::kUsedCountOfs, used.value_or(in_use));
  PutText(bytes, t64::kTapeNameOfs, name, t64::kTapeNameSize, 0x20);
  // Runs in step with the end of bytes, so it is the offset of the next data to be appended.
  auto at = static_cast<std::uint32_t>(bytes.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const TTapeEntry& e = entries[k];
    if (e.entry_type == 0) continue;
    const std::size_t slot = t64::kHeaderSize + k * t64::kEntrySize;
    bytes[slot + t64::kEntryTypeOfs] = e.entry_type;
    bytes[slot + t64::kEntryFileTypeOfs] = e.file_type;
    PutWord(bytes, slot + t64::kEntryStartOfs, e.start);
    // The end address is one past the last byte: 10 bytes from 0x0801 end at 0x080B. The sum is
    // cut to 16 bits.
    PutWord(bytes, slot + t64::kEntryEndOfs,
            e.end.value_or(static_cast<std::uint16_t>(e.start + e.data.size())));
    PutLong(bytes, slot + t64::kEntryDataOfs, e.offset.value_or(at));
    // An entry with its own offset neither moves the position on nor has its data appended, so it
    // can point at another entry's data or past the end.
    if (!e.offset) at += static_cast<std::uint32_t>(e.data.size());
    PutText(bytes, slot + t64::kEntryNameOfs, e.name, t64::kEntryNameSize, 0x20);
    if (!e.offset) bytes.insert(bytes.end(), e.data.begin(), e.data.end());
  }
  return bytes;
}

}  // namespace tolvan::testing
