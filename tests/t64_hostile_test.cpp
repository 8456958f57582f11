// Hostile T64 tapes: counts and offsets that run past the file, the most slots the header
// can claim, data past the most that is read. Each lists no more than the file's bytes hold
// and copies no more than they give, whatever the header claims.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "d64_builder.h"
#include "t64_builder.h"
#include "t64_format.h"
#include "t64_tape.h"

namespace tolvan {
namespace {

using testing::Pattern;
using testing::TBytes;
using testing::TTapeBuilder;

constexpr std::size_t kMaxTapeSize = kMaxTapeRead;
constexpr std::uint16_t kMostSlots = 0xFFFF;

void PutWord(TBytes& bytes, std::size_t pos, std::uint16_t value) {
  bytes[pos] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[pos + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLong(TBytes& bytes, std::size_t pos, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[pos + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A header claiming slots and used entries, over a directory of n entries made by fill
// (its slot bytes at the given position) and data bytes after them.
TBytes Tape(std::uint16_t slots, std::uint16_t used, std::size_t n,
            const std::function<void(TBytes&, std::size_t slot, std::size_t k)>& fill,
            std::size_t data = 0) {
  TTapeBuilder t;
  TBytes bytes = t.Build();
  bytes.resize(t64::kHeaderSize + n * t64::kEntrySize + data, 0x5A);
  PutWord(bytes, t64::kSlotCountOfs, slots);
  PutWord(bytes, t64::kUsedCountOfs, used);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t slot = t64::kHeaderSize + k * t64::kEntrySize;
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(slot), t64::kEntrySize, 0);
    bytes[slot + t64::kEntryTypeOfs] = 1;
    bytes[slot + t64::kEntryFileTypeOfs] = 0x82;
    fill(bytes, slot, k);
  }
  return bytes;
}

struct THostileTape {
  const char* what;
  std::function<TBytes()> make;
  std::size_t listed;
  // What else the case must show, on the listing.
  std::function<void(TDiskImage&)> check = [](TDiskImage&) {};
};

std::uint32_t DirectoryEnd(std::size_t n) {
  return static_cast<std::uint32_t>(t64::kHeaderSize + n * t64::kEntrySize);
}

const THostileTape kCases[] = {
    {"CountsPastAnEmptyDirectory",
     [] { return Tape(kMostSlots, kMostSlots, 0, [](TBytes&, std::size_t, std::size_t) {}); }, 0},
    {"CountsPastAShortDirectory",
     [] {
       TBytes b = Tape(kMostSlots, kMostSlots, 3, [](TBytes& t, std::size_t slot, std::size_t) {
         PutLong(t, slot + t64::kEntryDataOfs, DirectoryEnd(3));
       });
       b.resize(b.size() - 10);  // the last slot cut off
       return b;
     },
     2},
    // Every slot the header can claim, each claiming 0xC3C6 bytes from one offset.
    {"MostSlotsAtOneOffset",
     [] {
       return Tape(
           kMostSlots, 0, kMostSlots,
           [](TBytes& t, std::size_t slot, std::size_t) {
             PutWord(t, slot + t64::kEntryEndOfs, t64::kConv64End);
             PutLong(t, slot + t64::kEntryDataOfs, DirectoryEnd(kMostSlots));
           },
           t64::kConv64End);
     },
     kMostSlots,
     [](TDiskImage& tape) {
       for (const TDirectoryItem& item : tape.Items()) ASSERT_EQ(item.Size, 2u + t64::kConv64End);
     }},
    // Each file's data in reverse slot order, each end running into the next file.
    {"MostSlotsInReverseOrder",
     [] {
       return Tape(
           kMostSlots, kMostSlots, kMostSlots,
           [](TBytes& t, std::size_t slot, std::size_t k) {
             PutWord(t, slot + t64::kEntryEndOfs, t64::kConv64End);
             PutLong(
                 t, slot + t64::kEntryDataOfs,
                 static_cast<std::uint32_t>(DirectoryEnd(kMostSlots) + (kMostSlots - 1 - k) * 3));
           },
           kMostSlots * 3);
     },
     kMostSlots,
     [](TDiskImage& tape) {
       for (const TDirectoryItem& item : tape.Items()) ASSERT_EQ(item.Size, 5u);
     }},
    {"MostSlotsPastTheEnd",
     [] {
       return Tape(
           kMostSlots, kMostSlots, kMostSlots, [](TBytes& t, std::size_t slot, std::size_t k) {
             PutLong(t, slot + t64::kEntryDataOfs, 0xFFFFFFFFu - static_cast<std::uint32_t>(k));
             PutWord(t, slot + t64::kEntryEndOfs, 0x0100);
           });
     },
     kMostSlots,
     [](TDiskImage& tape) {
       for (const TDirectoryItem& item : tape.Items()) {
         ASSERT_EQ(item.Size, 2u);
         ASSERT_TRUE(item.Name.starts_with(kBadFileMark));
       }
     }},
    // Slots never lie in a file's data: the first entry's data ends the directory, whatever
    // the counts; an offset back into the header ends nothing.
    {"DataInsideTheDirectory",
     [] {
       return Tape(0, 0, 100, [](TBytes& t, std::size_t slot, std::size_t k) {
         PutLong(t, slot + t64::kEntryDataOfs, k == 0 ? t64::kHeaderSize + 2 * t64::kEntrySize : 0);
         PutWord(t, slot + t64::kEntryEndOfs, 0x0801 + 10);
       });
     },
     2},
    {"DataInsideTheDirectoryOfMostSlots",
     [] {
       return Tape(kMostSlots, 0, 100, [](TBytes& t, std::size_t slot, std::size_t k) {
         PutLong(t, slot + t64::kEntryDataOfs,
                 k == 0 ? 0 : t64::kHeaderSize + 50 * t64::kEntrySize);
         PutWord(t, slot + t64::kEntryEndOfs, 0x0801 + 10);
       });
     },
     50},
    // The bytes past the most that is read are not there: a file running past is cut, one
    // behind is empty, both marked.
    {"DataPastTheMostThatIsRead",
     [] {
       return Tape(
           2, 2, 2,
           [](TBytes& t, std::size_t slot, std::size_t k) {
             PutWord(t, slot + t64::kEntryStartOfs, 0x1000);
             PutWord(t, slot + t64::kEntryEndOfs, 0xF000);
             PutLong(t, slot + t64::kEntryDataOfs,
                     static_cast<std::uint32_t>(kMaxTapeSize - 100 + k * 1000));
           },
           kMaxTapeSize + 65536);
     },
     2,
     [](TDiskImage& tape) {
       ASSERT_EQ(tape.Items()[0].Size, 102u);
       ASSERT_EQ(tape.Items()[1].Size, 2u);
       for (const TDirectoryItem& item : tape.Items()) {
         ASSERT_TRUE(item.Name.starts_with(kBadFileMark));
       }
     }},
};

void PrintTo(const THostileTape& c, std::ostream* os) { *os << c.what; }

class HostileTapeTest : public ::testing::TestWithParam<THostileTape> {};

TEST_P(HostileTapeTest, ListsAndCopiesNoMoreThanTheFileHolds) {
  const TBytes bytes = GetParam().make();
  const std::size_t read = std::min(bytes.size(), kMaxTapeSize);
  testing::TScratchDir dir;
  testing::WriteHostFile(dir.File("hostile.t64"), bytes);
  std::unique_ptr<TDiskImage> tapes[] = {OpenTapeImage(bytes),
                                         OpenTapeImage(dir.File("hostile.t64"))};
  for (std::unique_ptr<TDiskImage>& tape : tapes) {
    const std::vector<TDirectoryItem>& items = tape->Items();
    ASSERT_EQ(items.size(), GetParam().listed);
    ASSERT_LE(items.size(), (read - t64::kHeaderSize) / t64::kEntrySize);
    for (const TDirectoryItem& item : items) {
      ASSERT_GE(item.Size, 2u);
      ASSERT_LE(item.Size, 2u + read);
      ASSERT_EQ(item.Blocks, (item.Size + 253) / 254);
    }
    // The first, a middle and the last file, each as long as listed.
    for (std::size_t i : {std::size_t{0}, items.size() / 2, items.size() - 1}) {
      if (i >= items.size()) continue;
      ASSERT_EQ(tape->ExtractItem(static_cast<std::int32_t>(i)).size(), items[i].Size) << i;
    }
    GetParam().check(*tape);
  }
}

INSTANTIATE_TEST_SUITE_P(Tapes, HostileTapeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<THostileTape>& p) {
                           return p.param.what;
                         });

}  // namespace
}  // namespace tolvan
