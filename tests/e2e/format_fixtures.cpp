// Writes the images the formats cases need that neither cc1541 nor cbmconvert makes, with
// the bytes each file of them must copy out as: format_fixtures FOLDER.
//   folders.d81  "FOLDERS [F1]": TOP; the sub-directory PART with INNER and the nested SUB
//                with DEEP; RAW, a plain partition of 10 blocks at 30/5; BROKEN, formatted
//                as a sub-directory but with its BAM's marks gone.
//   tape.t64     "MY TAPE": FIRST (from 0x0801), a free slot, SECOND (from 0x2000).
//   quirks.t64   "QUIRKS": ONE with the end address 0xC3C6, TWO, and a used count of 0.
// Beside them NAME.want, the bytes each file must copy out as.
#include <cstdio>
#include <string>

#include "disk_builder.h"
#include "t64_builder.h"

using namespace tolvan;
using namespace tolvan::testing;

namespace {

TBytes WithStart(std::uint16_t start, const TBytes& data) {
  TBytes file = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(start >> 8)};
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: format_fixtures FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";

  TDiskBuilder disk(cbm::kD81, 0, "FOLDERS", "F1");
  disk.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
  const int part = disk.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {10, 0}, 240, true);
  disk.AddFile(part, Padded("INNER"), Pattern(9000, 2));
  const int sub = disk.AddPartition(part, Padded("SUB"), {12, 0}, 120, true);
  disk.AddFile(sub, Padded("DEEP"), Pattern(300, 3));
  disk.AddPartition(TDiskBuilder::kRoot, Padded("RAW"), {30, 5}, 10, false);
  disk.AddPartition(TDiskBuilder::kRoot, Padded("BROKEN"), {50, 0}, 120, true);
  disk.SetByte(disk.Position(50, 1) + 2, 0);
  disk.WriteTo(folder + "folders.d81");
  WriteHostFile(folder + "TOP.want", Pattern(500, 1));
  WriteHostFile(folder + "INNER.want", Pattern(9000, 2));
  WriteHostFile(folder + "DEEP.want", Pattern(300, 3));
  const auto raw = static_cast<std::ptrdiff_t>(disk.Position(30, 5));
  WriteHostFile(folder + "RAW.want",
                TBytes(disk.Bytes().begin() + raw, disk.Bytes().begin() + raw + 10 * 256));
  const auto broken = static_cast<std::ptrdiff_t>(disk.Position(50, 0));
  WriteHostFile(folder + "BROKEN.want",
                TBytes(disk.Bytes().begin() + broken, disk.Bytes().begin() + broken + 120 * 256));

  TTapeBuilder tape;
  tape.name = "MY TAPE";
  tape.Add("FIRST", Pattern(3000, 4));
  tape.AddFree();
  tape.Add("SECOND", Pattern(2000, 5), 0x2000);
  WriteHostFile(folder + "tape.t64", tape.Build());
  WriteHostFile(folder + "FIRST.want", WithStart(0x0801, Pattern(3000, 4)));
  WriteHostFile(folder + "SECOND.want", WithStart(0x2000, Pattern(2000, 5)));

  TTapeBuilder quirks;
  quirks.name = "QUIRKS";
  quirks.Add("ONE", Pattern(700, 6)).end = 0xC3C6;
  quirks.Add("TWO", Pattern(90, 7), 0x1000);
  quirks.used = 0;
  WriteHostFile(folder + "quirks.t64", quirks.Build());
  WriteHostFile(folder + "ONE.want", WithStart(0x0801, Pattern(700, 6)));
  WriteHostFile(folder + "TWO.want", WithStart(0x1000, Pattern(90, 7)));
  return 0;
}
