// edit_check: an edited image read back through the reader and compared file by file.
#include "edit_check.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "bam_map.h"
#include "disk_image.h"
#include "disk_structure.h"
#include "file_layer.h"
#include "geometry.h"
#include "image_editor.h"
#include "uaccess.h"

namespace tolvan::edit {

namespace {

// The name as the reader lists it: up to the first zero byte, cleaned.
std::string ListedName(const std::string& name) {
  return CleanName(std::string_view(name).substr(0, name.find('\0')));
}

// A listed name in a message, quoted: the bytes that are no printable ASCII as '?', as the
// editor's own messages show them.
std::string Quoted(const std::string& name) {
  std::string text(1, '"');
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(byte < 0x20 || byte >= 0x7F ? '?' : c);
  }
  text.push_back('"');
  return text;
}

// By entry, whether its chain runs through the header, the BAM or the directory; nothing
// marked for an image whose structures the editor does not take.
std::vector<bool> ArtEntries(const std::vector<std::uint8_t>& image,
                             const cbm::TDiskFormat& format) {
  std::vector<bool> art;
  const std::optional<int> tracks = TracksOfSize(format, image.size());
  if (!tracks) return art;
  try {
    const TGeometry geometry(format, *tracks);
    const TDiskStructure s = ReadStructure(image, geometry, TBamMap::Read(image, geometry));
    for (const std::uint32_t slot : s.entry_slots) {
      art.push_back(std::find(s.art_slots.begin(), s.art_slots.end(), slot) != s.art_slots.end());
    }
  } catch (const TRefusal&) {
    art.clear();
  }
  return art;
}

TImageKind KindOf(const cbm::TDiskFormat& format) {
  if (&format == &cbm::kD71) return TImageKind::kD71;
  if (&format == &cbm::kD81) return TImageKind::kD81;
  return TImageKind::kD64;
}

}  // namespace

TEditExpectation::TEditExpectation(const std::vector<std::uint8_t>& loaded,
                                   const cbm::TDiskFormat& format,
                                   const std::vector<std::int32_t>& folders)
    : format_(&format), folders_(folders), loaded_(OpenDiskImageCopy(loaded, KindOf(format))) {
  ListLoaded(loaded);
}

TEditExpectation::TEditExpectation(std::shared_ptr<const std::vector<std::uint8_t>> loaded,
                                   const cbm::TDiskFormat& format,
                                   const std::vector<std::int32_t>& folders)
    : format_(&format), folders_(folders), loaded_(OpenDiskImageShared(loaded, KindOf(format))) {
  ListLoaded(*loaded);
}

void TEditExpectation::ListLoaded(const std::vector<std::uint8_t>& loaded) {
  disk_name_ = loaded_->DiskName();
  disk_id_ = loaded_->DiskId();
  for (const std::int32_t folder : folders_) {
    if (!loaded_->EnterFolder(folder)) throw TRefusal(TReason(TReasonId::kFolderGone));
  }
  const std::vector<TDirectoryItem>& items = loaded_->Items();
  // Directory art is looked for at the root, where the drive's own directory lies.
  const std::vector<bool> art =
      folders_.empty() ? ArtEntries(loaded, *format_) : std::vector<bool>();
  files_.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    files_.push_back({items[i].Name,
                      static_cast<std::int32_t>(i),
                      {},
                      i < art.size() && art[i],
                      items[i].FileType});
  }
  if (const std::optional<int> tracks = TracksOfSize(*format_, loaded.size())) {
    const std::size_t sectors = TGeometry(*format_, *tracks).ByteCount();
    table_.assign(loaded.begin() + static_cast<std::ptrdiff_t>(std::min(sectors, loaded.size())),
                  loaded.end());
  }
}

void TEditExpectation::Added(std::int32_t index, const std::string& name,
                             std::span<const std::uint8_t> data) {
  files_.insert(
      files_.begin() + static_cast<std::ptrdiff_t>(index),
      TFile{ListedName(name), -1, std::vector<std::uint8_t>(data.begin(), data.end()), false});
}

void TEditExpectation::Scratched(std::int32_t index) {
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TEditExpectation::Replaced(std::int32_t index, std::span<const std::uint8_t> data) {
  TFile& file = files_[static_cast<std::size_t>(index)];
  file.loaded_index = -1;
  file.art = false;
  file.type = -1;  // closed by the save
  file.bytes.assign(data.begin(), data.end());
}

void TEditExpectation::Renamed(std::int32_t index, const std::string& name) {
  files_[static_cast<std::size_t>(index)].name = ListedName(name);
}

void TEditExpectation::TypeSet(std::int32_t index, std::uint8_t type) {
  files_[static_cast<std::size_t>(index)].type = type;
}

void TEditExpectation::AddedFolder(std::int32_t index, const std::string& name) {
  TFile folder{ListedName(name), -1, {}, false};
  folder.folder = true;
  files_.insert(files_.begin() + static_cast<std::ptrdiff_t>(index), std::move(folder));
}

void TEditExpectation::Labelled(const std::string& name, const std::string& id) {
  disk_name_ = ListedName(name);
  disk_id_ = ListedName(id);
}

void TEditExpectation::Check(const std::string& path) const {
  const std::unique_ptr<TDiskImage> written = OpenDiskImage(path, KindOf(*format_));
  Compare(*written);
  // The error table: the file's last bytes, and nothing after them; from the bytes the
  // reader read when they are all of the file.
  if (const std::optional<std::span<const std::uint8_t>> bytes = written->FileBytes()) {
    CompareTableAtEnd(*bytes);
    return;
  }
  tolvan::TFile file = tolvan::TFile::OpenForReading(path);
  const std::optional<std::uint64_t> size = file.Size();
  std::vector<std::uint8_t> table(table_.size() + 1);
  std::size_t got = 0;
  if (size && *size >= table_.size()) {
    file.Seek(*size - table_.size());
    while (got < table.size()) {
      const std::size_t n = file.ReadUpTo(table.data() + got, table.size() - got);
      if (n == 0) break;
      got += n;
    }
  }
  table.resize(got);
  CompareTable(table);
}

void TEditExpectation::CheckBytes(std::vector<std::uint8_t> image) const {
  CompareTableAtEnd(image);
  Compare(*OpenDiskImage(std::move(image), KindOf(*format_)));
}

void TEditExpectation::CompareTableAtEnd(std::span<const std::uint8_t> image) const {
  const std::size_t at = image.size() - std::min(image.size(), table_.size());
  CompareTable(
      std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(at), image.end()));
}

void TEditExpectation::CompareTable(const std::vector<std::uint8_t>& found) const {
  if (found != table_) {
    throw TRefusal(TReason(TReasonId::kTableDiffers));
  }
}

void TEditExpectation::Compare(TDiskImage& reader) const {
  // Each file compared where the written image holds it, in directory order.
  try {
    if (reader.DiskName() != disk_name_ || reader.DiskId() != disk_id_) {
      throw TRefusal(TReason(TReasonId::kLabelDiffers));
    }
    for (const std::int32_t folder : folders_) {
      if (!reader.EnterFolder(folder)) {
        throw TRefusal(TReason(TReasonId::kFolderNotFolder));
      }
    }
    const std::vector<TDirectoryItem>& items = reader.Items();
    TScratch scratch;
    std::int32_t new_folder = -1;
    for (std::size_t i = 0; i < std::max(items.size(), files_.size()); ++i) {
      if (i >= items.size()) {
        throw TRefusal(TReason(TReasonId::kNotListed, {Quoted(files_[i].name)}));
      }
      if (i >= files_.size() || items[i].Name != files_[i].name) {
        throw TRefusal(i < files_.size()
                           ? TReason(TReasonId::kListedInstead,
                                     {Quoted(items[i].Name), Quoted(files_[i].name)})
                           : TReason(TReasonId::kListedOver, {Quoted(items[i].Name)}));
      }
      if (files_[i].type >= 0 && items[i].FileType != files_[i].type) {
        throw TRefusal(TReason(TReasonId::kOtherType, {Quoted(items[i].Name)}));
      }
      if (files_[i].folder) {
        if (!items[i].Folder) {
          throw TRefusal(TReason(TReasonId::kNotReadAsFolder, {Quoted(items[i].Name)}));
        }
        new_folder = static_cast<std::int32_t>(i);
        continue;
      }
      if (!SameContents(files_[i], reader, static_cast<std::int32_t>(i), scratch)) {
        throw TRefusal(TReason(TReasonId::kReadsOtherwise, {Quoted(items[i].Name)}));
      }
    }
    // Entered last: the listing above is the reader's until then.
    if (new_folder >= 0 && (!reader.EnterFolder(new_folder) || !reader.Items().empty())) {
      throw TRefusal(TReason(TReasonId::kNewFolderNotEmpty));
    }
  } catch (const TImageError& e) {
    throw TRefusal(TReason(TReasonId::kCannotReadBack, {std::string(e.what())}));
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
  if (file.art) {
    // Its bytes are the directory's, which a change rewrites: its entry and the sectors
    // its chain runs through stay.
    const TDirectoryItem& was = loaded_->Items()[static_cast<std::size_t>(file.loaded_index)];
    const TDirectoryItem& is = reader.Items()[static_cast<std::size_t>(index)];
    return was.Start == is.Start && was.FileType == is.FileType && was.Blocks == is.Blocks &&
           was.Size == is.Size;
  }
  // The loaded file's bytes and the written file's, where each image holds them.
  return SameBytes(PiecesOf(*loaded_, file.loaded_index, scratch.expected, scratch.expected_copy),
                   PiecesOf(reader, index, scratch.found, scratch.found_copy));
}

}  // namespace tolvan::edit
