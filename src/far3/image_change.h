// image_change: one change of an image's files as a panel makes it: the image loaded whole
// into the editor, the change made there, and the result written back over the image only
// once it reads back as it should.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "disk_format.h"
#include "image_editor.h"
#include "messages.h"
#include "uaccess.h"

namespace tolvan::far3 {

// The image may not be changed at all; why() says why, for the user.
class TNotChangeable : public std::runtime_error {
 public:
  explicit TNotChangeable(TMsg why) : std::runtime_error("the image may not be changed"), why_(why) {}
  TMsg why() const { return why_; }

 private:
  TMsg why_;
};

// The disk format a file name's extension names (".d64", ".d71", ".d81" in any case), or
// nothing.
const cbm::TDiskFormat* DiskFormatOfName(const std::string& name);

class TImageChange {
 public:
  // Loads the image at path for a change. Throws TNotChangeable for a tape or a file of no
  // disk format, and for an image that may not be written (ImageWritable); the editor's
  // TRefusal for an image it will not edit; TFileError when it cannot be read.
  explicit TImageChange(const std::string& path);

  edit::TImageEditor& editor() { return *editor_; }
  // The image as it was loaded, for finding the entries the panel listed.
  TD64& before() { return *before_; }

  // The entry at index of editor() (after the change made so far) holds data: the check
  // of the written image extracts exactly that from it.
  void Expect(std::int32_t index, std::vector<std::uint8_t> data);
  // Keeps the image as the editor holds it now, for Rollback(): an operation that scratches
  // an entry first and then finds no room for its replacement takes both back.
  void Checkpoint() { checkpoint_ = editor_->Bytes(); }
  void Rollback() { editor_.emplace(checkpoint_, *format_); }
  // Whether anything was changed since loading.
  bool changed() const { return editor_->Bytes() != loaded_; }

  // Writes the editor's image back through SaveImage, checked on the way: the written
  // image lists the editor's entries, each one expected extracts to its data and every
  // other one to the bytes it had before. Throws as SaveImage does.
  void Save();

 private:
  struct TExpected {
    TTrackSector start = 0;
    std::string name;
    std::vector<std::uint8_t> data;
  };
  // Throws edit::TRefusal when the image at written does not read back as it should.
  void CheckWritten(const std::string& written);

  std::string path_;
  const cbm::TDiskFormat* format_ = nullptr;
  std::vector<std::uint8_t> checkpoint_;
  std::vector<std::uint8_t> loaded_;
  std::optional<TD64> before_;
  std::optional<edit::TImageEditor> editor_;
  std::vector<TExpected> expected_;
};

}  // namespace tolvan::far3
