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

// Whether the file at path holds exactly bytes, read a piece at a time: one byte past
// them is asked for, to see that the file ends there.
bool Holds(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  TFile file = TFile::OpenForReading(path);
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

}  // namespace

void SaveImage(const std::string& path, const std::vector<std::uint8_t>& loaded,
               const std::vector<std::uint8_t>& edited,
               const std::function<void(const std::string& written)>& check) {
  // Also refuses a read-only image before anything is made.
  const std::optional<TExisting> existing = CheckReplaceable(path);
  TFile temporary = CreateTemporaryBeside(path);
  const std::string temporary_path = temporary.path();
  try {
    if (existing && existing->mode) temporary.SetPermissions(*existing->mode);
    temporary.WriteExact(edited.data(), edited.size());
    temporary.Flush();
  } catch (...) {
    temporary.Discard();
    throw;
  }
  try {
    temporary.Close();
    if (check) check(temporary_path);
    CallFileHook(THookPoint::kCompare, path);
    if (!Holds(path, loaded)) {
      throw TRefusal("The image " + path +
                     " was changed by another program since it was read; nothing was written.");
    }
    MoveOver(temporary_path, path);
  } catch (...) {
    // Closed by now; its random name is no other program's to take.
    RemoveFile(temporary_path);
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
