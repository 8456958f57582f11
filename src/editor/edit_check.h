// edit_check: the read-back check of an edited image. Every file listed before the edit
// lists and extracts as before, apart from those the edit changed, which extract to their
// new bytes; nothing else is listed; the error table, where the image has one, is kept byte
// for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disk_format.h"

namespace tolvan {
class TDiskImage;
}

namespace tolvan::edit {

// What the reader must find in an edited image: the files it lists, in order, with their
// contents. Built from the image as loaded, then told each change as the editor made it,
// with the editor's own index.
class TEditExpectation {
 public:
  // Every entry that the reader lists in loaded, with its contents.
  // In the directory that folders names (the sub-directories entered from the root, by
  // their places; empty for the root), with each file's type byte too.
  TEditExpectation(const std::vector<std::uint8_t>& loaded, const cbm::TDiskFormat& format,
                   const std::vector<std::int32_t>& folders = {});
  // The same for loaded bytes that the caller reads too: read where they are, no copy.
  TEditExpectation(std::shared_ptr<const std::vector<std::uint8_t>> loaded,
                   const cbm::TDiskFormat& format, const std::vector<std::int32_t>& folders = {});

  // A file added at index (TAddResult::index) under name (PETSCII, unpadded).
  void Added(std::int32_t index, const std::string& name, std::span<const std::uint8_t> data);
  // The entry at index scratched.
  void Scratched(std::int32_t index);
  // The entry at index given new contents.
  void Replaced(std::int32_t index, std::span<const std::uint8_t> data);
  // The entry at index given a new name, or a new type byte; its contents as they were.
  void Renamed(std::int32_t index, const std::string& name);
  void TypeSet(std::int32_t index, std::uint8_t type);
  // A sub-directory added at index under name, empty.
  void AddedFolder(std::int32_t index, const std::string& name);
  // The disk given a new name and ID (PETSCII, unpadded).
  void Labelled(const std::string& name, const std::string& id);

  // Reads the image file at path through the reader and throws TRefusal, naming the first
  // file that lists or extracts otherwise, or TFileError when it cannot be read.
  void Check(const std::string& path) const;
  // The same for an image held in memory.
  void CheckBytes(std::vector<std::uint8_t> image) const;

  // The reader over the loaded bytes that the check compares with, for a caller that
  // needs the loaded image's listing too: one copy of the image serves both.
  const std::shared_ptr<TDiskImage>& Loaded() const { return loaded_; }

  // A file the reader must list: one of the loaded image's, or one with new contents.
  struct TFile {
    std::string name;                 // as the reader lists it
    std::int32_t loaded_index = -1;   // its place in the loaded image, or -1 for new bytes
    std::vector<std::uint8_t> bytes;  // the new contents
    // Directory art: a chain through the header, the BAM or the directory, whose bytes any
    // change rewrites. Its entry must stay as it was, and its chain as long.
    bool art = false;
    int type = -1;        // the type byte it must have, or -1 for any
    bool folder = false;  // a new, empty sub-directory
  };

  using TPieces = std::vector<std::span<const std::uint8_t>>;

 private:
  // Every file of the loaded image, as its reader lists it, into files_ (directory art
  // marked), and its error table into table_.
  void ListLoaded(const std::vector<std::uint8_t>& loaded);
  void Compare(TDiskImage& reader) const;
  // Throws TRefusal when found is not the loaded image's error table (its bytes after the
  // last sector's, none for an image without one).
  void CompareTable(const std::vector<std::uint8_t>& found) const;
  // The same for the bytes at the end of image, as many as the table holds.
  void CompareTableAtEnd(std::span<const std::uint8_t> image) const;
  // Room that the comparison of one file after another reuses.
  struct TScratch {
    TPieces expected, found;
    std::vector<std::uint8_t> expected_copy, found_copy;
  };
  bool SameContents(const TFile& file, TDiskImage& reader, std::int32_t index,
                    TScratch& scratch) const;

  const cbm::TDiskFormat* format_;
  std::vector<std::int32_t> folders_;
  std::string disk_name_, disk_id_;  // as the reader lists them
  // The loaded image, read by the reader once: the files that did not change are compared
  // with it where both images hold them. Shared by copies; only read.
  std::shared_ptr<TDiskImage> loaded_;
  std::vector<TFile> files_;
  std::vector<std::uint8_t> table_;
};

}  // namespace tolvan::edit
