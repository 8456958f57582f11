// entry_verbs: the DOS's other changes of a directory: rename, copy, the type byte, the
// disk's name and ID, marking reached sectors used.
#include <algorithm>
#include <cstring>

#include "bam_map.h"
#include "disk_check.h"
#include "disk_structure.h"
#include "entry_fields.h"
#include "geometry.h"
#include "image_editor.h"

namespace tolvan::edit {

namespace {

constexpr std::size_t kIdBytes = 2;
// A 1581 BAM sector's copy of the ID.
constexpr std::size_t kD81BamIdOfs = 0x04;

// Whether the entry of the slot is one chain of bytes and nothing more.
bool PlainChain(const TBytes& image, const TGeometry& g, std::uint32_t slot) {
  const int kind = image[slot + d64::kSlotTypeOfs] & kTypeMask;
  return kind != kRel && !(kind == kCbm && &g.format() == &cbm::kD81) &&
         image[slot + kSlotGeosTypeOfs] == 0;
}

}  // namespace

void TImageEditor::CheckUnique(const std::string& name, std::int32_t except) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (static_cast<std::int32_t>(i) != except && entries_[i].name == name) {
      throw TRefusal(TReason(TReasonId::kAlreadyOnDisk, {QuotedName(image_, slots_[i])}));
    }
  }
}

void TImageEditor::Rename(std::int32_t index, const std::string& name) {
  const std::uint32_t slot = slots_.at(static_cast<std::size_t>(index));
  CheckName(name);
  if (entries_[static_cast<std::size_t>(index)].locked()) {
    throw TRefusal(TReason(TReasonId::kLocked, {QuotedName(image_, slot)}));
  }
  CheckUnique(name, index);
  std::memset(image_.data() + slot + d64::kSlotNameOfs, d64::kPadByte, d64::kSlotNameSize);
  std::memcpy(image_.data() + slot + d64::kSlotNameOfs, name.data(), name.size());
  entries_[static_cast<std::size_t>(index)].name = name;
}

TAddResult TImageEditor::Copy(std::int32_t index, const std::string& name) {
  const std::uint32_t slot = slots_.at(static_cast<std::size_t>(index));
  CheckName(name);
  if (!PlainChain(image_, *geometry_, slot)) {
    throw TRefusal(TReason(TReasonId::kNotCopied, {QuotedName(image_, slot)}));
  }
  CheckUnique(name, -1);
  // The bytes as the chain holds them: 254 a sector, the last one's link giving its end.
  std::vector<std::uint8_t> data;
  const std::uint8_t type = image_[slot + d64::kSlotTypeOfs];
  for (const std::uint32_t i : EntrySectors(image_, *geometry_, slot)) {
    const std::uint8_t* sector = image_.data() + static_cast<std::size_t>(i) * cbm::kSectorSize;
    const std::size_t n =
        sector[d64::kLinkTrackOfs] != 0
            ? cbm::kSectorSize - d64::kDataOfs
            : std::clamp<std::size_t>(sector[d64::kLinkSectorOfs], 1, cbm::kSectorSize) - 1;
    data.insert(data.end(), sector + d64::kDataOfs, sector + d64::kDataOfs + n);
  }
  TAddResult result = Add(name, TFileKind::kPrg, data);
  if (result.added) {
    const std::uint32_t copy = slots_[static_cast<std::size_t>(result.index)];
    image_[copy + d64::kSlotTypeOfs] = static_cast<std::uint8_t>((type & kTypeMask) | kClosed);
    entries_[static_cast<std::size_t>(result.index)].type = image_[copy + d64::kSlotTypeOfs];
  }
  return result;
}

void TImageEditor::SetType(std::int32_t index, std::uint8_t type) {
  const std::uint32_t slot = slots_.at(static_cast<std::size_t>(index));
  const int kind = image_[slot + d64::kSlotTypeOfs] & kTypeMask;
  if (kind == kCbm && &format_ == &cbm::kD81) {
    throw TRefusal(TReason(TReasonId::kPartitionKeepsType, {QuotedName(image_, slot)}));
  }
  if ((kind == kRel) != ((type & kTypeMask) == kRel)) {
    throw TRefusal(TReason(kind == kRel ? TReasonId::kRelKeepsType : TReasonId::kNoRelByType,
                           {QuotedName(image_, slot)}));
  }
  if (((type & kTypeMask) > kUsr && (type & kTypeMask) != kRel) ||
      (type & ~(kTypeMask | kLocked | kClosed)) != 0) {
    throw TRefusal(TReason(TReasonId::kFileTypes));
  }
  if (type == 0) {
    throw TRefusal(TReason(TReasonId::kTypeByteZero));
  }
  image_[slot + d64::kSlotTypeOfs] = type;
  entries_[static_cast<std::size_t>(index)].type = type;
}

void TImageEditor::SetLabel(const std::string& name, const std::string& id) {
  if (name.size() > d64::kSlotNameSize) {
    throw TRefusal(TReason(TReasonId::kDiskNameLength, {std::to_string(name.size())}));
  }
  if (id.empty() || id.size() > kIdBytes) {
    throw TRefusal(TReason(TReasonId::kDiskIdLength, {std::to_string(id.size())}));
  }
  const cbm::TDiskFormat& f = format_;
  const TGeometry root(f, geometry_->tracks());
  const std::uint32_t header = root.Pos(f.DirTrack, f.HeaderSector);
  std::memset(image_.data() + header + f.HeaderDiskNameOfs, d64::kPadByte, d64::kSlotNameSize);
  std::memcpy(image_.data() + header + f.HeaderDiskNameOfs, name.data(), name.size());
  std::memset(image_.data() + header + f.HeaderDiskIdOfs, d64::kPadByte, kIdBytes);
  std::memcpy(image_.data() + header + f.HeaderDiskIdOfs, id.data(), id.size());
  if (&f == &cbm::kD81) {
    for (int s = 1; s <= 2; ++s) {
      std::memcpy(image_.data() + root.Pos(f.DirTrack, s) + kD81BamIdOfs,
                  image_.data() + header + f.HeaderDiskIdOfs, kIdBytes);
    }
  }
}

std::uint32_t TImageEditor::MarkReachedUsed() {
  std::uint32_t marked = 0;
  for (int t = 1; t <= geometry_->tracks(); ++t) {
    if (!bam_->Covers(t)) continue;
    for (int s = 0; s < geometry_->Sectors(t); ++s) {
      if (structure_->reached[geometry_->Index(t, s)] && bam_->IsFree(image_, t, s)) {
        bam_->Take(image_, t, s);
        ++marked;
      }
    }
  }
  if (!geometry_->AtRoot()) return marked;
  // From the root, each D81 sub-directory the check walks, in its own BAM: its editor
  // trusts it first, or the fix is refused.
  const TDiskCheck check = CheckDisk(image_, format_);
  for (const int track : check.sub_directories) {
    TImageEditor inside(image_, format_, track);
    const std::uint32_t more = inside.MarkReachedUsed();
    if (more == 0) continue;
    image_ = inside.Bytes();
    marked += more;
  }
  if (!check.sub_directories.empty()) Adopt(ReadStructure(image_, *geometry_, *bam_));
  return marked;
}

}  // namespace tolvan::edit
