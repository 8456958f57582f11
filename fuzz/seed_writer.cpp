// Writes the fuzzer's seed images into a folder: seed_writer <folder>.
//
// Each seed is a small variation on a real disk (files, long chains, odd names, broken and
// looping links, cut images), so that the fuzzer starts from inputs that reach every branch
// of the reader instead of having to find the layout of a disk on its own.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "d64_builder.h"

namespace {

using tolvan::testing::BytesOf;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::TBytes;
using tolvan::testing::TImageBuilder;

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

// A name held twice whose first entry has no data: copying it writes nothing.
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
      {"cut-in-header", [] { return Cut(SomeFiles(), 0x16500 + 0x98); }},
      {"cut-in-directory", [] { return Cut(SomeFiles(), 0x16600 + 100); }},
      {"cut-in-chain", [] { return Cut(LongFile40(), 0x16500 + 0x2000); }},
  };
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_writer <folder>\n");
    return 2;
  }
  for (const TSeed& seed : Seeds()) {
    seed.make().WriteTo(std::string(argv[1]) + "/" + seed.name + ".d64");
  }
  return 0;
}
