// Writes the fuzzer's seed images into a folder: seed_writer [--costly] <folder>.
//
// Each seed is a small variation on a real disk (files, long chains, odd names, broken and
// looping links, cut images, full disks), so that the fuzzer starts from inputs that reach
// every branch of the reader instead of having to find the layout of a disk on its own.
// With --costly it writes instead the costliest images, for long runs: copying one writes
// up to 388 MB and takes seconds under the fuzzer, too long for the short run of the tests.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "costly_disk.h"
#include "costly_image.h"
#include "d64_builder.h"
#include "disk_builder.h"
#include "t64_builder.h"

namespace {

using tolvan::testing::BytesOf;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::TBytes;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TTapeBuilder;

struct TSeed {
  const char* name;
  std::function<TImageBuilder()> make;
};

TImageBuilder SomeFiles() {
  TImageBuilder b(35, "SEED DISK", "2A");
  b.AddFile(Padded("HELLO"), Pattern(1000, 1));
  b.AddFile(Padded("ONE BYTE"), Pattern(1, 2));
  b.AddFile(Padded("FULL SECTOR"), Pattern(254, 3));
  b.AddFile(Padded("AB\xA0"
                   "CD"),
            Pattern(600, 4));
  b.AddFile(Padded("con"), Pattern(30, 5));
  b.AddFile(Padded("A/B\\C:D*"), Pattern(40, 6));
  b.AddFile(Padded("TWICE"), Pattern(50, 7));
  b.AddFile(Padded("TWICE"), Pattern(60, 8));
  b.AddFile(BytesOf("SIXTEEN BYTES!!!"), Pattern(70, 9));
  b.AddEntry(Padded("NO CHAIN"), {0, 0});
  b.AddFile(Padded("GAME.PRG"), Pattern(80, 10), 0x81);
  return b;
}

// A name held twice whose first entry has no data: the FAR 1.x plugin, which copies by
// name, writes nothing for it; the FAR 3 plugin writes an empty file, then the second one.
TImageBuilder EmptyFirstOfTwo() {
  TImageBuilder b(35, "TWICE", "TW");
  b.AddEntry(Padded("TWICE"), {0, 0});
  b.AddFile(Padded("TWICE"), Pattern(500, 1));
  b.AddFile(Padded("OTHER"), Pattern(300, 2));
  return b;
}

TImageBuilder ManyEntries() {
  TImageBuilder b(35, "MANY", "MM");
  for (int i = 0; i < 40; ++i) {
    b.AddFile(Padded("FILE " + std::to_string(i)), Pattern(static_cast<std::size_t>(i) * 97 + 1));
  }
  return b;
}

TImageBuilder LongFile40() {
  TImageBuilder b(40, "LONG", "40");
  b.AddFile(Padded("SHORT"), Pattern(300, 1));
  b.AddFile(Padded("LONG"), Pattern(600 * 254 - 100, 2));  // past 500 sectors and 65,535 bytes
  return b;
}

TImageBuilder Loops() {
  TImageBuilder b(35, "LOOPS", "LP");
  b.SetLink(1, 0, 1, 0);  // to itself
  b.AddEntry(Padded("SELF"), {1, 0});
  b.SetLink(2, 0, 2, 1);  // a pair
  b.SetLink(2, 1, 2, 0);
  b.AddEntry(Padded("PAIR"), {2, 0});
  b.WriteChain({{3, 0}, {4, 0}, {5, 0}}, Pattern(600));
  b.SetLink(5, 0, 3, 0);  // a cycle of three
  b.AddEntry(Padded("CYCLE"), {3, 0});
  b.SetLink(6, 0, 5, 21);  // 5/21 is 6/0
  b.AddEntry(Padded("ALIAS"), {6, 0});
  return b;
}

TImageBuilder BrokenLinks() {
  TImageBuilder b(35, "BROKEN", "BR");
  b.WriteChain({{1, 0}}, Pattern(100));
  b.AddEntry(Padded("TRACK ZERO"), {0, 0x01});  // track 0 lands in track 1
  b.SetLink(2, 0, 41, 0);
  b.AddEntry(Padded("PAST 40"), {2, 0});
  b.AddEntry(Padded("STARTS PAST 40"), {200, 3});
  b.SetLink(3, 0, 35, 200);  // past the end of a 35-track image
  b.AddEntry(Padded("PAST THE END"), {3, 0});
  b.SetLink(4, 0, 0, 1);  // a last sector without data bytes
  b.AddEntry(Padded("EMPTY LAST"), {4, 0});
  return b;
}

TImageBuilder DirectoryLoop() {
  TImageBuilder b(35, "DIR LOOP", "DL");
  b.SetLink(18, 1, 18, 4);
  b.SetLink(18, 4, 18, 0);  // back to the header, followed as sector 1
  b.WriteChain({{1, 0}}, Pattern(10));
  b.SetSlot(1, 0, 0x82, {1, 0}, Padded("IN ONE"));
  b.SetSlot(4, 0, 0x82, {1, 0}, Padded("IN FOUR"));
  return b;
}

TImageBuilder DirectoryPastTrack18() {
  TImageBuilder b(35, "DIR FAR", "DF");
  b.SetLink(18, 1, 18, 40);  // lands in track 20
  b.SetLink(18, 40, 19, 0);  // another track ends the walk
  b.WriteChain({{1, 0}}, Pattern(10));
  b.SetSlot(1, 0, 0x82, {1, 0}, Padded("NEAR"));
  b.SetSlot(40, 7, 0x82, {1, 0}, Padded("FAR"));
  return b;
}

TImageBuilder Cut(TImageBuilder b, std::size_t size) {
  b.Resize(size);
  return b;
}

TImageBuilder WithErrorTable() {
  TImageBuilder b = SomeFiles();
  b.Append(TBytes(683, 1));
  return b;
}

TImageBuilder FullReach() {
  TImageBuilder b(40, "FULL REACH", "FR");
  b.Resize(tolvan::d64::kReachableSize);
  b.WriteChain({{40, 200}, {40, 255}}, Pattern(400));
  b.AddEntry(Padded("LAST SECTOR"), {40, 200});
  return b;
}

// An ordinary 35-track disk used to the last sector: a full directory of files of assorted
// sizes, the last one taking what is left.
TImageBuilder FullDisk35() {
  TImageBuilder b(35, "FULL DISK", "FD");
  constexpr int kEntries = 18 * static_cast<int>(tolvan::d64::kSlotsPerSector);
  std::size_t free_sectors = 683 - 19;  // all but track 18
  for (int i = 0; i < kEntries; ++i) {
    // 566 sectors for all but the last, which takes the other 98.
    const std::size_t sectors =
        i + 1 == kEntries ? free_sectors : static_cast<std::size_t>(1 + i % 7);
    const std::size_t size = sectors * 254 - static_cast<std::size_t>(i % 5) * 50;
    b.AddFile(Padded("FILE " + std::to_string(i)), Pattern(size, static_cast<std::uint8_t>(i)));
    free_sectors -= sectors;
  }
  return b;
}

// An ordinary 40-track disk used to the last sector by a few long files.
TImageBuilder FullDisk40() {
  TImageBuilder b(40, "FULL FORTY", "F4");
  b.AddFile(Padded("BIG"), Pattern(400 * 254, 1));
  b.AddFile(Padded("MIDDLE"), Pattern(200 * 254 - 17, 2));
  b.AddFile(Padded("SMALL"), Pattern(100 * 254 - 3, 3));
  b.AddFile(Padded("REST"), Pattern(49 * 254, 4));
  return b;
}

// The costliest image with a host name of its own for every entry: copying it writes 2,032
// files of 191,008 bytes each.
TImageBuilder CostlyManyHostFiles() {
  TImageBuilder b = tolvan::hostile::CostliestImage();
  static constexpr char kKept[] = "ABCDEFGH";
  for (int i = 0; i < 254 * static_cast<int>(tolvan::d64::kSlotsPerSector); ++i) {
    std::string name = "COSTLY";
    for (int digit = 0, rest = i; digit < 4; ++digit, rest /= 8) name += kKept[rest % 8];
    const TBytes field = Padded(name);
    const std::size_t slot = static_cast<std::size_t>(i) % tolvan::d64::kSlotsPerSector;
    std::copy(field.begin(), field.end(),
              b.Sector(tolvan::d64::kDirTrack, 1 + i / 8) + slot * tolvan::d64::kSlotSize +
                  tolvan::d64::kSlotNameOfs);
  }
  return b;
}

// Seeds of the other formats, written as their bytes with their own extension.
struct TDiskSeed {
  const char* name;
  std::function<TBytes()> make;
};

using tolvan::testing::TDiskBuilder;

TBytes FilesD71() {
  TDiskBuilder b(tolvan::cbm::kD71, 0, "SEED D71", "71");
  b.AddFile(TDiskBuilder::kRoot, Padded("SIDE ZERO"), Pattern(3000, 1));
  b.AddFile(TDiskBuilder::kRoot, Padded("BOTH SIDES"), Pattern(700 * 254, 2));
  b.AddFile(TDiskBuilder::kRoot, Padded("SMALL"), Pattern(20, 3));
  return b.Bytes();
}

TBytes SubDirectoriesD81() {
  TDiskBuilder b(tolvan::cbm::kD81, 0, "SEED D81", "81");
  b.AddFile(TDiskBuilder::kRoot, Padded("ROOT FILE"), Pattern(5000, 1));
  const int sub = b.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {41, 0}, 240, true);
  b.AddPartition(TDiskBuilder::kRoot, Padded("PLAIN"), {5, 1}, 10, false);
  b.AddEntry(TDiskBuilder::kRoot, Padded("OVER SUB"), {43, 5}, 0x85, 50);
  const int inner = b.AddPartition(sub, Padded("INNER"), {44, 0}, 120, true);
  b.AddFile(sub, Padded("SUB FILE"), Pattern(2000, 2));
  b.AddFile(inner, Padded("INNER FILE"), Pattern(300, 3));
  b.AddEntry(inner, Padded("BACK"), {41, 0}, 0x85, 240);
  return b.Bytes();
}

TBytes LoopsD81() {
  TDiskBuilder b(tolvan::cbm::kD81, 0, "LOOPS D81", "LP");
  for (int i = 0; i < 9; ++i) {
    b.AddFile(TDiskBuilder::kRoot, Padded("F" + std::to_string(i)), Pattern(300, 1));
  }
  b.SetLink(40, 4, 40, 3);  // the directory back to its start
  b.SetLink(1, 0, 1, 0);    // the first file's chain on itself
  return b.Bytes();
}

// A disk whose error table marks tracks 2-17 unreadable (codes 2 to 15, as a real disk's
// scan gave them), the tracks where a new file would go first; the rest says no error.
TBytes BadSectors(const tolvan::cbm::TDiskFormat& format) {
  TDiskBuilder b(format, 0, "BAD SECTORS", "BS");
  b.AddFile(TDiskBuilder::kRoot, Padded("BEFORE"), Pattern(3000, 1));
  TBytes table(tolvan::cbm::SectorsOfTracks(format, format.Tracks), 1);
  for (int t = 2; t <= 17; ++t) {
    for (int s = 0; s < tolvan::cbm::SectorsOnTrack(format, t); ++s) {
      table[tolvan::cbm::FirstSectorOfTrack(format, t) + static_cast<std::uint32_t>(s)] =
          static_cast<std::uint8_t>(2 + t % 14);
    }
  }
  b.Append(table);
  return b.Bytes();
}

// Directory art: entries named with graphics whose chains start at the header and in the
// directory, among files, one slot of the directory's sector still free.
TBytes DirectoryArt() {
  TDiskBuilder b(tolvan::cbm::kD64, 0, "ART", "AR");
  b.AddFile(TDiskBuilder::kRoot, Padded("REAL"), Pattern(600, 1));
  b.AddEntry(TDiskBuilder::kRoot, Padded("\xB0\xC0\xC0\xC0\xC0\xAE"), {18, 0}, 0x82, 2);
  b.AddEntry(TDiskBuilder::kRoot, Padded("\xDD ART \xDD"), {18, 1}, 0x82, 1);
  for (int i = 0; i < 4; ++i) {
    b.AddFile(TDiskBuilder::kRoot, Padded("FILE " + std::to_string(i)), Pattern(300, 2));
  }
  return b.Bytes();
}

const std::vector<TDiskSeed>& DiskSeeds() {
  static const std::vector<TDiskSeed> seeds = {
      {"files.d71", FilesD71},
      {"bad-sectors-35.d64", [] { return BadSectors(tolvan::cbm::kD64); }},
      {"bad-sectors.d71", [] { return BadSectors(tolvan::cbm::kD71); }},
      {"art-35.d64", DirectoryArt},
      {"full.d71", [] { return tolvan::testing::FullDisk(tolvan::cbm::kD71); }},
      {"subdirs.d81", SubDirectoriesD81},
      {"loops.d81", LoopsD81},
      {"subdir-past.d81",
       [] {
         // A sub-directory whose directory runs on past the image.
         TDiskBuilder b(tolvan::cbm::kD81, 0, "PAST", "PA");
         const int sub = b.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {78, 0}, 120, true);
         b.AddFile(sub, Padded("INSIDE"), Pattern(10, 1));
         b.SetLink(78, 3, 78, 250);
         return b.Bytes();
       }},
      {"full.d81", [] { return tolvan::testing::FullDisk(tolvan::cbm::kD81); }},
      {"speed-40.d64",
       [] {
         TDiskBuilder b(tolvan::cbm::kD64, 40, "SPEED", "SD", &tolvan::cbm::kSpeedDosRun);
         b.AddFile(TDiskBuilder::kRoot, Padded("LONG"), Pattern(700 * 254, 1));
         return b.Bytes();
       }},
  };
  return seeds;
}

const std::vector<TDiskSeed>& CostlyDiskSeeds() {
  static const std::vector<TDiskSeed> seeds = {
      {"costly.d81", [] { return tolvan::testing::CostliestDisk(tolvan::cbm::kD81); }},
  };
  return seeds;
}

const std::vector<TSeed>& CostlySeeds() {
  static const std::vector<TSeed> seeds = {
      {"costly-one-host", tolvan::hostile::CostliestImage},
      {"costly-many-hosts", CostlyManyHostFiles},
  };
  return seeds;
}

const std::vector<TSeed>& Seeds() {
  static const std::vector<TSeed> seeds = {
      {"empty-35", [] { return TImageBuilder(35, "EMPTY", "00"); }},
      {"files-35", SomeFiles},
      {"many-35", ManyEntries},
      {"twice-35", EmptyFirstOfTwo},
      {"long-40", LongFile40},
      {"loops-35", Loops},
      {"broken-35", BrokenLinks},
      {"dirloop-35", DirectoryLoop},
      {"dirfar-35", DirectoryPastTrack18},
      {"errors-35", WithErrorTable},
      {"reach-40", FullReach},
      {"full-35", FullDisk35},
      {"full-40", FullDisk40},
      {"cut-in-header", [] { return Cut(SomeFiles(), 0x16500 + 0x98); }},
      {"cut-in-directory", [] { return Cut(SomeFiles(), 0x16600 + 100); }},
      {"cut-in-chain", [] { return Cut(LongFile40(), 0x16500 + 0x2000); }},
  };
  return seeds;
}

// T64 tapes, one per quirk of the converters that wrote them, and a few hostile ones.
struct TTapeSeed {
  const char* name;
  std::function<TBytes()> make;
};

TTapeBuilder SomeTapeFiles() {
  TTapeBuilder t;
  t.name = "SEED TAPE";
  t.Add("HELLO", Pattern(1000, 1));
  t.Add("ONE BYTE", Pattern(1, 2), 0x1000);
  t.Add("SIXTEEN BYTES!!!", Pattern(254, 3), 0xC000);
  t.Add("EMPTY", {}, 0x2000);
  return t;
}

TBytes TapeWith(const std::function<void(TTapeBuilder&)>& change) {
  TTapeBuilder t = SomeTapeFiles();
  change(t);
  return t.Build();
}

const std::vector<TTapeSeed>& TapeSeeds() {
  static const std::vector<TTapeSeed> seeds = {
      {"files", [] { return SomeTapeFiles().Build(); }},
      {"conv64-end",
       [] {
         return TapeWith([](TTapeBuilder& t) {
           for (auto& e : t.entries) e.end = 0xC3C6;
         });
       }},
      {"end-below-start",
       [] { return TapeWith([](TTapeBuilder& t) { t.entries[0].end = 0x0400; }); }},
      {"used-zero", [] { return TapeWith([](TTapeBuilder& t) { t.used = 0; }); }},
      {"used-past-slots", [] { return TapeWith([](TTapeBuilder& t) { t.used = 60; }); }},
      {"slots-zero",
       [] {
         return TapeWith([](TTapeBuilder& t) {
           t.slots = 0;
           t.used = 0;
         });
       }},
      {"slots-spare", [] { return TapeWith([](TTapeBuilder& t) { t.slots = 30; }); }},
      {"slots-most",
       [] {
         // The header claims every slot; the file holds the four entries' slots only.
         TBytes b = TapeWith([](TTapeBuilder& t) { t.used = 0; });
         b[0x22] = 0xFF;
         b[0x23] = 0xFF;
         return b;
       }},
      {"free-among-used",
       [] {
         return TapeWith([](TTapeBuilder& t) {
           t.entries.insert(t.entries.begin() + 1, tolvan::testing::TTapeEntry{});
           t.entries[1].entry_type = 0;
         });
       }},
      {"offset-past-end",
       [] {
         return TapeWith(
             [](TTapeBuilder& t) { t.Add("NOWHERE", Pattern(50)).offset = 0x7FFFFFF0; });
       }},
      {"types-and-kinds",
       [] {
         return TapeWith([](TTapeBuilder& t) {
           t.entries[0].file_type = 0x01;
           t.entries[1].file_type = 0x44;
           t.entries[2].entry_type = 3;
         });
       }},
      {"signature-short",
       [] { return TapeWith([](TTapeBuilder& t) { t.signature = "C64 tape image file"; }); }},
      {"cut-in-last",
       [] {
         TBytes b = SomeTapeFiles().Build();
         b.resize(b.size() - 200);
         return b;
       }},
      {"cut-in-directory",
       [] {
         TBytes b = SomeTapeFiles().Build();
         b.resize(0x40 + 40);
         return b;
       }},
  };
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  const bool costly = argc == 3 && std::string(argv[1]) == "--costly";
  if (argc != 2 && !costly) {
    std::fprintf(stderr, "usage: seed_writer [--costly] <folder>\n");
    return 2;
  }
  for (const TSeed& seed : costly ? CostlySeeds() : Seeds()) {
    seed.make().WriteTo(std::string(argv[argc - 1]) + "/" + seed.name + ".d64");
  }
  for (const TDiskSeed& seed : costly ? CostlyDiskSeeds() : DiskSeeds()) {
    tolvan::testing::WriteHostFile(std::string(argv[argc - 1]) + "/" + seed.name, seed.make());
  }
  if (!costly) {
    for (const TTapeSeed& seed : TapeSeeds()) {
      tolvan::testing::WriteHostFile(std::string(argv[argc - 1]) + "/tape-" + seed.name + ".t64",
                                     seed.make());
    }
  }
  return 0;
}
