// image_save: the edited image through a temporary file beside it, checked, then renamed
// over the image.
#include "image_save.h"

#include <algorithm>

#include "file_layer.h"
#include "image_editor.h"

namespace tolvan::edit {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the file holds exactly bytes, read from its start a piece at a time: one byte
// past them is asked for, to see that the file ends there.
bool Holds(TFile& file, const std::vector<std::uint8_t>& bytes) {
  file.Seek(0);
  std::vector<std::uint8_t> piece(std::min<std::size_t>(bytes.size() + 1, 1 << 16));
  for (std::size_t at = 0;;) {
    const std::size_t n = file.ReadUpTo(piece.data(), piece.size());
    if (n > bytes.size() - at ||
        !std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
      return false;
    }
    at += n;
    if (n < piece.size()) return at == bytes.size();
  }
}

// The temporary files that saves killed on the way left beside the image: those of an
// image's size. While the lock is held no other save has one there.
void RemoveLeftTemporaries(const std::string& target, std::size_t image_size) {
  for (const auto& [path, size] : TemporariesBeside(target)) {
    if (size == image_size) RemoveFile(path);
  }
}

}  // namespace

void SaveImage(TLockedFile& image, const std::vector<std::uint8_t>& loaded,
               const std::vector<std::uint8_t>& edited,
               const std::function<void(const std::string& written)>& check) {
  RemoveLeftTemporaries(image.target(), loaded.size());
  TFile temporary = CreateTemporaryBeside(image.target());
  const std::string temporary_path = temporary.path();
  try {
    image.PassOnTo(temporary);
    temporary.WriteExact(edited.data(), edited.size());
    temporary.Flush();
  } catch (...) {
    temporary.Discard();
    throw;
  }
  try {
    temporary.Close();
    if (check) check(temporary_path);
    CallFileHook(THookPoint::kCompare, image.file().path());
    if (!Holds(image.file(), loaded)) {
      throw TRefusal(TReason(TReasonId::kChangedMeanwhile, {image.file().path()}));
    }
    image.ReplaceBy(temporary_path);
  } catch (...) {
    // Closed by now; its random name is no other program's to take. Where a replace that
    // failed half-way left no image at its name, the new one is kept.
    if (LookAtName(image.target())) RemoveFile(temporary_path);
    throw;
  }
}

bool ImageWritable(const std::string& path) {
  try {
    const std::optional<TNameHolder> holder = LookAtName(path);
    if (!holder || holder->folder) return false;
    return CheckReplaceable(path).has_value() && MayCreateIn(FolderOf(path));
  } catch (const TFileError&) {
    return false;
  }
}

}  // namespace tolvan::edit
