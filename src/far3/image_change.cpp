// image_change: the whole image read once, a reader over the loaded bytes to find the
// listed entries and to compare with, and a second reader over the written file to check it.
#include "image_change.h"

#include <algorithm>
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

std::vector<std::uint8_t> LoadWhole(TFile& file) {
  std::vector<std::uint8_t> bytes = file.ReadRest(kLoadLimit);
  if (bytes.size() > kLoadLimit) {
    throw edit::TRefusal(TReason(TReasonId::kImageTooLarge));
  }
  return bytes;
}

// The held file's bytes: those of reading, made before the file was held, while the file
// provably still holds them (its version now the one the reading was made with, and that
// one settled then: any write since gave another time), else read through file. The
// reading goes either way, its memory free for the change.
std::vector<std::uint8_t> LoadHeld(TFile& file, std::unique_ptr<TDiskImage> reading) {
  if (reading) {
    const std::optional<TReadStamp> then = reading->ReadStamp();
    const std::optional<std::span<const std::uint8_t>> bytes = reading->FileBytes();
    const std::optional<TReadStamp> now = file.StampNow();
    if (then && then->Settled() && bytes && bytes->size() <= kLoadLimit && now &&
        now->file == then->file) {
      return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    }
    reading.reset();
  }
  return LoadWhole(file);
}

// Why the image may not be changed, for the user.
TMsg WhyNotChangeable(THoldRefusal why) {
  switch (why) {
    case THoldRefusal::kBusy:
      return TMsg::kImageBusy;
    case THoldRefusal::kOtherNames:
      return TMsg::kImageHardLinks;
    case THoldRefusal::kOwner:
      return TMsg::kImageOwnerNotKept;
    case THoldRefusal::kOpenElsewhere:
      return TMsg::kImageOpenElsewhere;
    case THoldRefusal::kReadOnly:
    case THoldRefusal::kFolder:
      break;
  }
  return TMsg::kImageNotWritable;
}

}  // namespace

std::vector<std::uint8_t> LoadWholeImage(const std::string& path) {
  TFile file = TFile::OpenForReading(path);
  std::vector<std::uint8_t> bytes = LoadWhole(file);
  file.Close();
  return bytes;
}

const cbm::TDiskFormat* DiskFormatOfName(const std::string& name) {
  if (HasExtension(name, "d64")) return &cbm::kD64;
  if (HasExtension(name, "d71")) return &cbm::kD71;
  if (HasExtension(name, "d81")) return &cbm::kD81;
  return nullptr;
}

TImageChange::TImageChange(const TImageLocation& location)
    : TImageChange(TChangePlace{location, nullptr}) {}

TImageChange::TImageChange(TChangePlace place) : path_(place.location.path) {
  const TImageLocation& location = place.location;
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
  try {
    image_.emplace(TLockedFile::Hold(path_));
  } catch (const THoldRefused& refusal) {
    throw TNotChangeable(WhyNotChangeable(refusal.why()));
  }
  loaded_ = std::make_shared<const std::vector<std::uint8_t>>(
      LoadHeld(image_->file(), std::move(place.reading)));
  // Inside a sub-directory the editor works on its directory and BAM, found at the first
  // track of the folder the panel stands in, which must still be the one listed.
  std::vector<std::int32_t> places;
  if (!location.folders.empty()) {
    const std::unique_ptr<TDiskImage> walk = OpenDiskImageCopy(*loaded_, location.kind);
    for (const TFolderStep& step : location.folders) {
      const std::vector<TDirectoryItem>& items = walk->Items();
      const auto at = static_cast<std::size_t>(step.index);
      if (step.index < 0 || at >= items.size() || !Matches(items[at], step)) {
        throw TFolderGone("the folder " + step.name + " is no longer where it was listed");
      }
      // The folder's area, whole tracks from its first, read before the reader goes in.
      const auto sectors = static_cast<std::size_t>(cbm::SectorsOnTrack(*format_, 1));
      area_begin_ =
          std::size_t{cbm::FirstSectorOfTrack(*format_, TrackOf(step.start))} * cbm::kSectorSize;
      area_end_ = area_begin_ + items[at].Blocks / sectors * sectors * cbm::kSectorSize;
      if (!walk->EnterFolder(step.index)) {
        throw TFolderGone("the folder " + step.name + " is no longer where it was listed");
      }
      places.push_back(step.index);
    }
    system_track_ = TrackOf(location.folders.back().start);
  }
  editor_.emplace(*loaded_, *format_, system_track_);
  expected_.emplace(loaded_, *format_, places);
  // No third copy of the image: the reader that the check compares with reads the loaded
  // bytes where they are and lists the entries too, and the read-back finds a buffer kept
  // for it.
  before_ = expected_->Loaded();
}

std::optional<TMsg> TImageChange::RefusalOf(const TImageLocation& location) {
  if (location.kind == TImageKind::kT64) return TMsg::kTapeOnlyRead;
  if (!edit::ImageWritable(location.path)) return TMsg::kImageNotWritable;
  return std::nullopt;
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
  // Inside a folder nothing outside its area may change: the root's directory and BAM, and
  // every other folder, stay as they were loaded.
  if (system_track_ != 0) {
    const std::vector<std::uint8_t>& edited = editor_->Bytes();
    const auto begin = static_cast<std::ptrdiff_t>(area_begin_);
    const auto end = static_cast<std::ptrdiff_t>(area_end_);
    if (edited.size() != loaded_->size() ||
        !std::equal(edited.begin(), edited.begin() + begin, loaded_->begin()) ||
        !std::equal(edited.begin() + end, edited.end(), loaded_->begin() + end)) {
      throw edit::TRefusal(TReason(TReasonId::kOutsideFolder));
    }
  }
  edit::SaveImage(*image_, *loaded_, editor_->Bytes(),
                  [this](const std::string& written) { expected_->Check(written); });
}

}  // namespace tolvan::far3
