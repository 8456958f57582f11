// Writes the benchmark images into a folder, for the process-level measurements: the
// listing's images, and the writing's: a blank D64, D81s of 10 to 295 files as a drive's DOS
// writes them, and a 5,000-byte host file to put.
#include <cstdio>
#include <exception>
#include <string>

#include "bench_images.h"
#include "image_editor.h"

namespace {

// A 1581 disk of files files of every size, 100 to 4,926 bytes: 295 of them leave 60 of its
// 3,160 blocks free.
tolvan::testing::TBytes D81Of(int files) {
  using tolvan::edit::TImageEditor;
  TImageEditor editor(TImageEditor::BlankImage(tolvan::cbm::kD81, 80, "BENCH", "BE"),
                      tolvan::cbm::kD81);
  for (int i = 0; i < files; ++i) {
    const tolvan::testing::TBytes data = tolvan::testing::Pattern(
        static_cast<std::size_t>(i % 20) * 254 + 100, static_cast<std::uint8_t>(i));
    if (!editor.Add("FILE " + std::to_string(i), tolvan::edit::TFileKind::kPrg, data).added) {
      throw std::runtime_error("the D81 of " + std::to_string(files) + " files has no room");
    }
  }
  return editor.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  try {
    using tolvan::testing::WriteHostFile;
    WriteHostFile(folder + "/ordinary.d64", tolvan::bench::OrdinaryImage());
    WriteHostFile(folder + "/hostile.d64", tolvan::bench::HostileImage());
    WriteHostFile(folder + "/empty.d64", tolvan::bench::EmptyImage());
    WriteHostFile(folder + "/blank.d64",
                  tolvan::edit::TImageEditor::BlankImage(tolvan::cbm::kD64, 35, "BLANK", "BL"));
    for (int files : {10, 100, 200, 295}) {
      WriteHostFile(folder + "/files" + std::to_string(files) + ".d81", D81Of(files));
    }
    WriteHostFile(folder + "/put.prg", tolvan::testing::Pattern(5000, 7));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
