// image_change: one change of an image's files as a panel makes it: the image loaded whole
// into the editor, the change made there, and the result written back over the image only
// once it reads back as it should.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "disk_format.h"
#include "disk_image.h"
#include "edit_check.h"
#include "file_layer.h"
#include "image_editor.h"
#include "image_location.h"
#include "messages.h"

namespace tolvan::far3 {

// The image may not be changed at all; why() says why, for the user.
class TNotChangeable : public std::runtime_error {
 public:
  explicit TNotChangeable(TMsg why)
      : std::runtime_error("the image may not be changed"), why_(why) {}
  TMsg why() const { return why_; }

 private:
  TMsg why_;
};

// The disk format a file name's extension names (".d64", ".d71", ".d81" in any case), or
// nothing.
const cbm::TDiskFormat* DiskFormatOfName(const std::string& name);

// The whole image file at path, refused (TRefusal) when it is larger than any disk;
// TFileError when it cannot be read.
std::vector<std::uint8_t> LoadWholeImage(const std::string& path);

class TImageChange {
 public:
  // Loads the image at location for a change, holding it (TLockedFile) until the change
  // goes away: no other writer changes it meanwhile. The change is of the root directory,
  // or inside a D81 sub-directory of that sub-directory's own directory and BAM. Throws
  // TNotChangeable for a tape or a file of no disk format, and for an image that may not
  // be written or held (a read-only one, one that another writer keeps, and the rest of
  // THoldRefusal); TFolderGone when a folder of the location is no longer where it was
  // listed; the editor's TRefusal for an image it will not edit; TFileError when it
  // cannot be read.
  explicit TImageChange(const TImageLocation& location);
  // The same at place.location, where place.reading (when there is one) serves for the
  // loaded image while the held file provably holds its bytes: the file's version now is
  // the one that reading was made with, settled then (TReadStamp::Settled). Else the file
  // is read. Either way the save compares the file with the loaded bytes before it
  // replaces it.
  explicit TImageChange(TChangePlace place);
  // Why the image at location may not be changed at all (a tape, an image
  // that may not be written), told without holding or loading it; nothing when it may be.
  static std::optional<TMsg> RefusalOf(const TImageLocation& location);

  edit::TImageEditor& editor() { return *editor_; }
  // The image as it was loaded, for finding the entries the panel listed (the
  // expectation's own reader of the loaded bytes).
  TDiskImage& before() { return *before_; }

  // What the editor did, told as it is done, for the check of the written image (the
  // editor's indices after the changes before).
  void Added(std::int32_t index, const std::string& name, std::span<const std::uint8_t> data) {
    expected_->Added(index, name, data);
  }
  void Scratched(std::int32_t index) { expected_->Scratched(index); }
  void Replaced(std::int32_t index, std::span<const std::uint8_t> data) {
    expected_->Replaced(index, data);
  }
  void Renamed(std::int32_t index, const std::string& name) { expected_->Renamed(index, name); }
  void TypeSet(std::int32_t index, std::uint8_t type) { expected_->TypeSet(index, type); }
  void AddedFolder(std::int32_t index, const std::string& name) {
    expected_->AddedFolder(index, name);
  }
  void Labelled(const std::string& name, const std::string& id) { expected_->Labelled(name, id); }

  // Keeps the image and the expectation as they stand now, for Rollback(): an operation
  // that scratches an entry first and then finds no room for its replacement takes both
  // back.
  void Checkpoint();
  void Rollback();
  // Whether anything was changed since loading.
  bool changed() const { return editor_->Bytes() != *loaded_; }

  // Writes the editor's image back through SaveImage, checked on the way (inside a
  // sub-directory first that nothing outside its tracks changed): the written
  // image read through the reader lists every file as before, but for those changed,
  // which extract to their new bytes. Throws as SaveImage does.
  void Save();

 private:
  std::string path_;
  const cbm::TDiskFormat* format_ = nullptr;
  int system_track_ = 0;  // the sub-directory's, or 0 at the root
  // Inside a sub-directory, its area's byte positions: the only bytes a change may write.
  std::size_t area_begin_ = 0;
  std::size_t area_end_ = 0;
  std::optional<TLockedFile> image_;
  // The image as loaded, which the expectation's reader reads where it is.
  std::shared_ptr<const std::vector<std::uint8_t>> loaded_;
  std::shared_ptr<TDiskImage> before_;
  std::optional<edit::TImageEditor> editor_;
  std::optional<edit::TEditExpectation> expected_;
  std::vector<std::uint8_t> checkpoint_;
  std::optional<edit::TEditExpectation> checkpoint_expected_;
};

}  // namespace tolvan::far3
