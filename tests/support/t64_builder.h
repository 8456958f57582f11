// A builder of T64 tape archives in memory, for tests: entries with any field, free slots,
// any header counts and signature, and the data laid out after the directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "d64_builder.h"

namespace tolvan::testing {

// One directory slot. A free slot (entry_type 0) is written as 32 zero bytes.
struct TTapeEntry {
  std::string name;  // padded with spaces to 16
  TBytes data;
  std::uint16_t start = 0x0801;
  std::optional<std::uint16_t> end;     // start + the data's size when not given
  std::optional<std::uint32_t> offset;  // where Build() lays the data out when not given
  std::uint8_t entry_type = 1;
  std::uint8_t file_type = 0x82;
};

struct TTapeBuilder {
  std::string signature = "C64S tape image file";  // padded with 0x00 to 32
  std::string name = "TEST TAPE";                  // padded with spaces to 24
  std::optional<std::uint16_t> slots;              // the number of entries when not given
  std::optional<std::uint16_t> used;               // the entries that are not free when not given
  std::vector<TTapeEntry> entries;

  // Adds a file entry; gives it for further changes.
  TTapeEntry& Add(const std::string& file_name, TBytes data, std::uint16_t start = 0x0801);
  // Adds a free slot.
  void AddFree();

  // The archive: the header, a directory of max(slots, entries) slots, then the data of each
  // entry that is not free and has no offset given, in entry order.
  TBytes Build() const;
};

}  // namespace tolvan::testing
