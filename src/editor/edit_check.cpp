// edit_check: an edited image read back through the reader and compared file by file.
#include "edit_check.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "disk_image.h"
#include "file_layer.h"
#include "image_editor.h"
#include "uaccess.h"

namespace tolvan::edit {

namespace {

// The name as the reader lists it: up to the first zero byte, cleaned.
std::string ListedName(const std::string& name) {
  return CleanName(std::string_view(name).substr(0, name.find('\0')));
}

TImageKind KindOf(const cbm::TDiskFormat& format) {
  if (&format == &cbm::kD71) return TImageKind::kD71;
  if (&format == &cbm::kD81) return TImageKind::kD81;
  return TImageKind::kD64;
}

}  // namespace

TEditExpectation::TEditExpectation(const std::vector<std::uint8_t>& loaded,
                                   const cbm::TDiskFormat& format)
    : format_(&format), loaded_(OpenDiskImageCopy(loaded, KindOf(format))) {
  ListLoaded();
}

TEditExpectation::TEditExpectation(std::shared_ptr<const std::vector<std::uint8_t>> loaded,
                                   const cbm::TDiskFormat& format)
    : format_(&format), loaded_(OpenDiskImageShared(std::move(loaded), KindOf(format))) {
  ListLoaded();
}

void TEditExpectation::ListLoaded() {
  const std::vector<TDirectoryItem>& items = loaded_->Items();
  files_.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    files_.push_back({items[i].Name, static_cast<std::int32_t>(i), {}});
  }
}

void TEditExpectation::Added(std::int32_t index, const std::string& name,
                             std::span<const std::uint8_t> data) {
  files_.insert(files_.begin() + static_cast<std::ptrdiff_t>(index),
                TFile{ListedName(name), -1, std::vector<std::uint8_t>(data.begin(), data.end())});
}

void TEditExpectation::Scratched(std::int32_t index) {
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TEditExpectation::Replaced(std::int32_t index, std::span<const std::uint8_t> data) {
  TFile& file = files_[static_cast<std::size_t>(index)];
  file.loaded_index = -1;
  file.bytes.assign(data.begin(), data.end());
}

void TEditExpectation::Check(const std::string& path) const {
  Compare(*OpenDiskImage(path, KindOf(*format_)));
}

void TEditExpectation::CheckBytes(std::vector<std::uint8_t> image) const {
  Compare(*OpenDiskImage(std::move(image), KindOf(*format_)));
}

void TEditExpectation::Compare(TDiskImage& reader) const {
  // Each file compared where the written image holds it, in directory order.
  try {
    const std::vector<TDirectoryItem>& items = reader.Items();
    TScratch scratch;
    for (std::size_t i = 0; i < std::max(items.size(), files_.size()); ++i) {
      if (i >= items.size()) {
        throw TRefusal("The written image does not list \"" + files_[i].name + "\".");
      }
      if (i >= files_.size() || items[i].Name != files_[i].name) {
        throw TRefusal("The written image lists \"" + items[i].Name + "\" where " +
                       (i < files_.size() ? "\"" + files_[i].name + "\"" : std::string("nothing")) +
                       " was expected.");
      }
      if (!SameContents(files_[i], reader, static_cast<std::int32_t>(i), scratch)) {
        throw TRefusal("\"" + items[i].Name + "\" reads back otherwise than it was written.");
      }
    }
  } catch (const TImageError& e) {
    throw TRefusal(std::string("The written image cannot be read back: ") + e.what() + ".");
  }
}

namespace {

using TPieces = TEditExpectation::TPieces;

// Whether two runs of pieces hold the same bytes, wherever their pieces are cut.
bool SameBytes(const TPieces& a, const TPieces& b) {
  std::size_t i = 0, j = 0;  // the pieces
  std::size_t x = 0, y = 0;  // within them
  while (i < a.size() && j < b.size()) {
    const std::size_t n = std::min(a[i].size() - x, b[j].size() - y);
    if (std::memcmp(a[i].data() + x, b[j].data() + y, n) != 0) return false;
    x += n;
    y += n;
    if (x == a[i].size()) ++i, x = 0;
    if (y == b[j].size()) ++j, y = 0;
  }
  return i == a.size() && j == b.size();
}

// The pieces of the entry at index, or else its extracted bytes kept in copy.
const TPieces& PiecesOf(TDiskImage& reader, std::int32_t index, TPieces& pieces,
                        std::vector<std::uint8_t>& copy) {
  pieces.clear();
  if (!reader.ItemPieces(index, pieces)) {
    copy = reader.ExtractItem(index);
    if (!copy.empty()) pieces.push_back(copy);
  }
  return pieces;
}

}  // namespace

bool TEditExpectation::SameContents(const TFile& file, TDiskImage& reader, std::int32_t index,
                                    TScratch& scratch) const {
  if (file.loaded_index < 0) return reader.ItemHolds(index, file.bytes);
  // The loaded file's bytes and the written file's, where each image holds them.
  return SameBytes(PiecesOf(*loaded_, file.loaded_index, scratch.expected, scratch.expected_copy),
                   PiecesOf(reader, index, scratch.found, scratch.found_copy));
}

}  // namespace tolvan::edit
