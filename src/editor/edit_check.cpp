// edit_check: an edited image read back through the reader and compared file by file.
#include "edit_check.h"

#include <algorithm>
#include <memory>

#include "disk_image.h"
#include "file_layer.h"
#include "image_editor.h"
#include "uaccess.h"

namespace tolvan::edit {

namespace {

using TFiles = std::vector<TEditExpectation::TFile>;

// The name as the reader lists it: up to the first zero byte, cleaned.
std::string ListedName(const std::string& name) {
  return CleanName(std::string_view(name).substr(0, name.find('\0')));
}

TImageKind KindOf(const cbm::TDiskFormat& format) {
  if (&format == &cbm::kD71) return TImageKind::kD71;
  if (&format == &cbm::kD81) return TImageKind::kD81;
  return TImageKind::kD64;
}

TFiles ReadFiles(TDiskImage& reader) {
  TFiles files;
  const std::vector<TDirectoryItem>& items = reader.Items();
  files.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    files.push_back({items[i].Name, reader.ExtractItem(static_cast<std::int32_t>(i))});
  }
  return files;
}

}  // namespace

TEditExpectation::TEditExpectation(const std::vector<std::uint8_t>& loaded,
                                   const cbm::TDiskFormat& format)
    : format_(&format), files_(ReadFiles(*OpenDiskImage(loaded, KindOf(format)))) {}

void TEditExpectation::Added(std::int32_t index, const std::string& name,
                             std::span<const std::uint8_t> data) {
  files_.insert(files_.begin() + static_cast<std::ptrdiff_t>(index),
                TFile{ListedName(name), std::vector<std::uint8_t>(data.begin(), data.end())});
}

void TEditExpectation::Scratched(std::int32_t index) {
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TEditExpectation::Replaced(std::int32_t index, std::span<const std::uint8_t> data) {
  files_[static_cast<std::size_t>(index)].bytes.assign(data.begin(), data.end());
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
    for (std::size_t i = 0; i < std::max(items.size(), files_.size()); ++i) {
      if (i >= items.size()) {
        throw TRefusal("The written image does not list \"" + files_[i].name + "\".");
      }
      if (i >= files_.size() || items[i].Name != files_[i].name) {
        throw TRefusal("The written image lists \"" + items[i].Name + "\" where " +
                       (i < files_.size() ? "\"" + files_[i].name + "\"" : std::string("nothing")) +
                       " was expected.");
      }
      if (!reader.ItemHolds(static_cast<std::int32_t>(i), files_[i].bytes)) {
        throw TRefusal("\"" + items[i].Name + "\" reads back otherwise than it was written.");
      }
    }
  } catch (const TImageError& e) {
    throw TRefusal(std::string("The written image cannot be read back: ") + e.what() + ".");
  }
}

}  // namespace tolvan::edit
