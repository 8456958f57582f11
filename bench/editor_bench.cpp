// The image editor's save as FAR 3 makes it: one file put into a full-size image, or one
// scratched from it, written back checked, beside the floor under it: the image read, the
// same number of bytes written to a temporary file, flushed and renamed over it with bare
// system calls. (The floor without the flush is given too; the flush is the save's own
// promise, and a device's flush costs what it costs.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "d64_builder.h"
#include "edit_check.h"
#include "image_change.h"
#include "image_editor.h"
#include "image_save.h"

namespace tolvan::bench {
namespace {

using testing::TBytes;
using testing::TScratchDir;

// A full-size 1581 disk: 296 - 1 files of every size, most of the disk used.
const TBytes& FullImage() {
  static const TBytes image = [] {
    edit::TImageEditor editor(edit::TImageEditor::BlankImage(cbm::kD81, 80, "BENCH", "BE"),
                              cbm::kD81);
    for (int i = 0; i < 295; ++i) {
      const TBytes data = testing::Pattern(static_cast<std::size_t>(i % 20) * 254 + 100,
                                           static_cast<std::uint8_t>(i));
      editor.Add("FILE " + std::to_string(i), edit::TFileKind::kPrg, data);
    }
    return editor.Bytes();
  }();
  return image;
}

TBytes ReadWhole(const std::string& path) {
  TBytes bytes(900000);
  const int fd = ::open(path.c_str(), O_RDONLY);
  const ssize_t n = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

// The image as it was before the edit, written and flushed, so that the save replaces a
// file the system has already written out, as the floor does (the file that its last
// rename left), and as a user's image is. (A file still being written out costs the rename
// that replaces it the rest of that work.)
void ResetImage(const std::string& path) {
  const TBytes& image = FullImage();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const bool ok = fd >= 0 &&
                  ::write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()) &&
                  ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) std::abort();
}

enum class TEdit { kPut, kScratch };

void BM_EditorSave(benchmark::State& state, TEdit edit) {
  TScratchDir dir;
  const std::string path = dir.File("disk.d81");
  const TBytes data = testing::Pattern(2000, 7);
  for (auto _ : state) {
    state.PauseTiming();
    ResetImage(path);
    state.ResumeTiming();
    TLockedFile image = TLockedFile::Hold(path);
    const TBytes loaded = ReadWhole(path);
    edit::TImageEditor editor(loaded, cbm::kD81);
    edit::TEditExpectation expect(loaded, cbm::kD81);
    if (edit == TEdit::kPut) {
      const edit::TAddResult added = editor.Add("NEW FILE", edit::TFileKind::kPrg, data);
      expect.Added(added.index, "NEW FILE", data);
    } else {
      editor.Scratch(100);
      expect.Scratched(100);
    }
    edit::SaveImage(image, loaded, editor.Bytes(),
                    [&expect](const std::string& written) { expect.Check(written); });
  }
}

// The same save as the FAR 3 plugin makes it: TImageChange loads the image, keeps the
// loaded image's listing for the panel and the expectation, and saves checked.
void BM_PluginSave(benchmark::State& state, TEdit edit) {
  TScratchDir dir;
  const std::string path = dir.File("disk.d81");
  const TBytes data = testing::Pattern(2000, 7);
  const far3::TImageLocation location{path, TImageKind::kD81, {}};
  for (auto _ : state) {
    state.PauseTiming();
    ResetImage(path);
    state.ResumeTiming();
    far3::TImageChange change(location);
    benchmark::DoNotOptimize(change.before().Items().size());
    if (edit == TEdit::kPut) {
      const edit::TAddResult added = change.editor().Add("NEW FILE", edit::TFileKind::kPrg, data);
      change.Added(added.index, "NEW FILE", data);
    } else {
      change.editor().Scratch(100);
      change.Scratched(100);
    }
    change.Save();
  }
}

void BM_Floor(benchmark::State& state, bool flush) {
  TScratchDir dir;
  const std::string path = dir.File("disk.d81");
  const std::string temporary = dir.File(".disk.d81.tmp");
  ResetImage(path);
  for (auto _ : state) {
    const TBytes loaded = ReadWhole(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    bool ok = ::write(fd, loaded.data(), loaded.size()) == static_cast<ssize_t>(loaded.size());
    if (flush) ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) state.SkipWithError("the floor's write failed");
  }
}

BENCHMARK_CAPTURE(BM_EditorSave, put, TEdit::kPut)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditorSave, scratch, TEdit::kScratch)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PluginSave, put, TEdit::kPut)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PluginSave, scratch, TEdit::kScratch)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Floor, flushed, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Floor, unflushed, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan::bench

BENCHMARK_MAIN();
