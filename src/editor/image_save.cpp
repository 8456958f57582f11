// image_save: the edited image through a temporary file beside it, checked, then renamed
// over the image.
#include "image_save.h"

#include "file_layer.h"
#include "image_editor.h"

namespace tolvan::edit {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the file at path holds exactly bytes: read whole, one byte past them asked for.
bool Holds(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  TFile file = TFile::OpenForReading(path);
  std::vector<std::uint8_t> now(bytes.size() + 1);
  const std::size_t n = file.ReadUpTo(now.data(), now.size());
  file.Close();
  return n == bytes.size() && std::equal(bytes.begin(), bytes.end(), now.begin());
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
