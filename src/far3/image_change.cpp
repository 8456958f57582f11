// image_change: the whole image read once, a reader over the loaded bytes to find the
// listed entries and to compare with, and a second reader over the written file to check it.
#include "image_change.h"

#include <utility>

#include "file_layer.h"
#include "image_save.h"

namespace tolvan::far3 {
namespace {

// More than the largest standard image (a D81 with its error table): such a file is no
// image the editor takes, and is not read whole.
constexpr std::size_t kLoadLimit = 1024 * 1024;

bool HasExtension(const std::string& name, const char* extension) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  for (std::size_t i = 0; i < 3; ++i) {
    char c = name[name.size() - 3 + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> LoadWholeImage(const std::string& path) {
  TFile file = TFile::OpenForReading(path);
  std::vector<std::uint8_t> bytes(kLoadLimit + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t n = file.ReadUpTo(bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  file.Close();
  if (got > kLoadLimit) {
    throw edit::TRefusal("The image is larger than any disk of its format.");
  }
  bytes.resize(got);
  return bytes;
}

const cbm::TDiskFormat* DiskFormatOfName(const std::string& name) {
  if (HasExtension(name, "d64")) return &cbm::kD64;
  if (HasExtension(name, "d71")) return &cbm::kD71;
  if (HasExtension(name, "d81")) return &cbm::kD81;
  return nullptr;
}

TImageChange::TImageChange(const TImageLocation& location) : path_(location.path) {
  switch (location.kind) {
    case TImageKind::kD64:
      format_ = &cbm::kD64;
      break;
    case TImageKind::kD71:
      format_ = &cbm::kD71;
      break;
    case TImageKind::kD81:
      format_ = &cbm::kD81;
      break;
    case TImageKind::kT64:
      throw TNotChangeable(TMsg::kTapeOnlyRead);
  }
  if (!edit::ImageWritable(path_)) throw TNotChangeable(TMsg::kImageNotWritable);
  loaded_ = LoadWholeImage(path_);
  // Inside a sub-directory the editor works on its directory and BAM, found at the first
  // track of the folder the panel stands in, which must still be the one listed.
  std::vector<std::int32_t> places;
  if (!location.folders.empty()) {
    const std::unique_ptr<TDiskImage> walk = OpenDiskImageCopy(loaded_, location.kind);
    for (const TFolderStep& step : location.folders) {
      const std::vector<TDirectoryItem>& items = walk->Items();
      const auto at = static_cast<std::size_t>(step.index);
      if (step.index < 0 || at >= items.size() || !Matches(items[at], step) ||
          !walk->EnterFolder(step.index)) {
        throw TFolderGone("the folder " + step.name + " is no longer where it was listed");
      }
      places.push_back(step.index);
    }
    system_track_ = TrackOf(location.folders.back().start);
  }
  editor_.emplace(loaded_, *format_, system_track_);
  expected_.emplace(loaded_, *format_, places);
  // No third copy of the image: the reader that the check compares with lists the
  // entries too, and the read-back finds a buffer kept for it.
  before_ = expected_->Loaded();
}

void TImageChange::Checkpoint() {
  checkpoint_ = editor_->Bytes();
  checkpoint_expected_ = expected_;
}

void TImageChange::Rollback() {
  editor_.emplace(checkpoint_, *format_, system_track_);
  expected_ = checkpoint_expected_;
}

void TImageChange::Save() {
  edit::SaveImage(path_, loaded_, editor_->Bytes(),
                  [this](const std::string& written) { expected_->Check(written); });
}

}  // namespace tolvan::far3
