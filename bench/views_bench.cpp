// The views as the FAR 3 plugin makes them for its viewer: the image read, the file taken
// out and listed. "largest" is a D81 holding one program of all its 3,160 blocks (from
// 0x0801, lines of 250 bytes of keywords: the listing goes on to the end of memory);
// "long_line" a program whose one line runs to the end of memory without its 0 byte;
// "directory" the listing of a full D81's directory (296 entries); "text" a SEQ file of
// 664 blocks as PETSCII text.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "basic_listing.h"
#include "bench_counters.h"
#include "directory_listing.h"
#include "disk_builder.h"
#include "disk_image.h"
#include "petscii_text.h"

namespace tolvan::bench {
namespace {

using testing::TBytes;

// A program from 0x0801 of bytes bytes: lines of 250 PRINT tokens, each linked to the next.
TBytes LongProgram(std::size_t bytes) {
  TBytes file = {0x01, 0x08};
  std::uint32_t address = 0x0801;
  for (std::uint16_t number = 0; file.size() + 255 < bytes; ++number) {
    address += 4 + 250 + 1;
    file.insert(file.end(),
                {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                 static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
    file.insert(file.end(), 250, 0x99);
    file.push_back(0);
  }
  file.resize(bytes, 0);
  return file;
}

struct TViewImages {
  testing::TScratchDir dir;
  std::map<std::string, std::string> paths;
  TViewImages() {
    testing::TDiskBuilder largest(cbm::kD81, 0, "LARGEST", "81");
    largest.AddFile(testing::TDiskBuilder::kRoot, testing::Padded("ALL"), LongProgram(3160 * 254));
    paths["largest"] = dir.File("largest.d81");
    largest.WriteTo(paths["largest"]);

    testing::TDiskBuilder line(cbm::kD81, 0, "LINE", "81");
    TBytes one(70000, 0x99);
    const std::uint8_t head[] = {0x01, 0x08, 0x01, 0x09, 0x0A, 0x00};
    std::copy(std::begin(head), std::end(head), one.begin());
    line.AddFile(testing::TDiskBuilder::kRoot, testing::Padded("LINE"), one);
    paths["long_line"] = dir.File("line.d81");
    line.WriteTo(paths["long_line"]);

    testing::TDiskBuilder full(cbm::kD81, 0, "FULL", "81");
    for (int i = 0; i < 296; ++i) {
      full.AddFile(testing::TDiskBuilder::kRoot, testing::Padded("FILE" + std::to_string(i)),
                   testing::Pattern(300, static_cast<std::uint8_t>(i)));
    }
    paths["directory"] = dir.File("full.d81");
    full.WriteTo(paths["directory"]);

    testing::TDiskBuilder text(cbm::kD81, 0, "TEXT", "81");
    text.AddFile(testing::TDiskBuilder::kRoot, testing::Padded("TEXT"),
                 testing::Pattern(664 * 254, 7), 0x81);
    paths["text"] = dir.File("text.d81");
    text.WriteTo(paths["text"]);
  }
};

const std::string& ViewImagePath(const std::string& which) {
  static const TViewImages images;
  return images.paths.at(which);
}

enum class TWhat { kBasic, kText, kDirectory };

void BM_View(benchmark::State& state, const std::string& which, TWhat what) {
  const std::string& path = ViewImagePath(which);
  const TCallCounters counters;
  std::size_t shown = 0;
  for (auto _ : state) {
    std::unique_ptr<TDiskImage> image = OpenDiskImage(path, TImageKind::kD81);
    std::string text;
    if (what == TWhat::kDirectory) {
      text = views::DirectoryListing(*image, true, views::TCharset::kUpperGraphics);
    } else {
      const std::vector<std::uint8_t> bytes = image->ExtractItem(0);
      if (what == TWhat::kBasic) {
        text = views::ListBasic(bytes, views::TCharset::kUpperGraphics).value().text;
      } else {
        text = views::PetsciiText(bytes, views::TCharset::kUpperGraphics);
      }
    }
    shown = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  counters.Report(state);
  state.counters["bytes_shown"] = static_cast<double>(shown);
}

BENCHMARK_CAPTURE(BM_View, largest, std::string("largest"), TWhat::kBasic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_View, long_line, std::string("long_line"), TWhat::kBasic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_View, directory, std::string("directory"), TWhat::kDirectory)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_View, text, std::string("text"), TWhat::kText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvan::bench
