// bam_map: the BAM's layout per format, and its counts and bitmaps.
#include "bam_map.h"

#include <algorithm>
#include <bit>
#include <string>

#include "image_editor.h"

namespace tolvan::edit {

namespace {

constexpr std::size_t kDosVersionOfs = 0x02;
constexpr std::size_t kDoubleSidedOfs = 0x03;  // 0x80 on a double-sided 1571 disk
constexpr std::uint8_t kDoubleSided = 0x80;
// The 1581's BAM sectors repeat the DOS version and its complement at 0x02-0x03.
constexpr std::uint8_t kD81BamCheck = 0xBB;
// A GEOS disk's signature in the 1541 header, where DolphinDOS would keep its BAM.
constexpr std::size_t kGeosSignatureOfs = 0xAD;
constexpr char kGeosSignature[] = "GEOS format";
// Where cc1541 keeps the 1571's side 1 counts instead of 18/0: 53/0 0xDD-0xFF, one byte a
// track.
constexpr std::uint32_t kCc1541CountsOfs = 0xDD;

// Two digits with a prefix, for the refusal texts: 10 becomes 0x0A.
std::string Hex(std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

// A bitmap as one value: sector s is bit s.
std::uint64_t MapBits(const TBytes& image, std::uint32_t pos, int bytes) {
  // The lowest byte comes first: sector 10 is bit 2 of the second byte, so bit 10 of the value.
  // Eight bytes are the most that fit.
  std::uint64_t bits = 0;
  for (int i = 0; i < bytes; ++i)
    bits |= std::uint64_t{image[pos + static_cast<std::uint32_t>(i)]} << (8 * i);
  return bits;
}

// Whether the 5 entries of tracks 36-40 at ofs of the 1541 header could be an extended BAM
// (count up to 17, equal to the bits of sectors 0-16, no bit above), and whether any is
// not zero.
struct TPlausible {
  // Both start true and are only ever cleared, so one bad entry spoils the whole table and one
  // nonzero entry makes it count as present.
  bool plausible = true;
  bool zero = true;
};
TPlausible LooksLikeExtendedBam(const TBytes& image, std::uint32_t header, std::uint32_t ofs) {
  TPlausible result;
  for (std::uint32_t t = 0; t < 5; ++t) {
    // Four bytes a track: the count, then three bytes of bitmap. A count of 17 with FF FF 01
    // passes, and so does an entry of zeros, which is why zero is reported apart.
    const std::uint32_t pos = header + ofs + 4 * t;
    const std::uint64_t bits = MapBits(image, pos + 1, 3);
    const int count = image[pos];
    if (count != 0 || bits != 0) result.zero = false;
    if (count > 17 || (bits >> 17) != 0 || std::popcount(bits) != count) result.plausible = false;
  }
  return result;
}

}  // namespace

// Lists each BAM sector once, in the order first met, as counts and bitmaps may share a sector and
// so may several runs.
void TBamMap::AddSector(int track, int sector) {
  const std::pair<int, int> ts{track, sector};
  if (std::find(sectors_.begin(), sectors_.end(), ts) == sectors_.end()) sectors_.push_back(ts);
}

// Works out where each track's count and bitmap lie in the image. A track of 0 in the run stands
// for the system track. With a stride of 4, the run's third track is 8 bytes past the base. Where
// runs overlap, the later one replaces the earlier one's places.
void TBamMap::AddRun(const cbm::TBamRun& run, int last_track) {
  const int count_track = run.CountTrack == 0 ? geometry_->SystemTrack() : run.CountTrack;
  const int map_track = run.MapTrack == 0 ? geometry_->SystemTrack() : run.MapTrack;
  AddSector(count_track, run.CountSector);
  AddSector(map_track, run.MapSector);
  const std::uint32_t count_base = geometry_->Pos(count_track, run.CountSector) + run.CountOfs;
  const std::uint32_t map_base = geometry_->Pos(map_track, run.MapSector) + run.MapOfs;
  // Only grows, so a run that ends lower keeps the places already set. Tracks index the list
  // directly, and entry 0 stays empty.
  if (places_.size() <= static_cast<std::size_t>(last_track)) {
    places_.resize(static_cast<std::size_t>(last_track) + 1);
  }
  for (int t = run.FirstTrack; t <= last_track; ++t) {
    const auto i = static_cast<std::uint32_t>(t - run.FirstTrack);
    TPlace place;
    place.count = count_base + i * run.CountStride;
    place.map = map_base + i * run.MapStride;
    place.map_bytes = run.MapBytes;
    places_[static_cast<std::size_t>(t)] = place;
  }
}

TBamMap TBamMap::ForBlank(const TGeometry& geometry) {
  TBamMap bam(geometry);
  const cbm::TDiskFormat& f = geometry.format();
  for (std::size_t r = 0; r < f.BamRunCount; ++r) bam.AddRun(f.BamRuns[r], f.BamRuns[r].LastTrack);
  // Formats are compared by address, so the geometry must refer to the shared kD64 object; a copy
  // with equal values would not match. A blank disk has no bytes to tell the extended BAMs apart,
  // so 40 tracks get the SpeedDOS places.
  if (&f == &cbm::kD64 && geometry.tracks() >= 40) bam.AddRun(cbm::kSpeedDosRun, 40);
  return bam;
}

// Settles the places first, then checks every covered track and throws at the first whose count
// and bitmap disagree. A map returned from here therefore matches the image as read, which Take
// and Release rely on to keep the counts right.
TBamMap TBamMap::Read(const TBytes& image, const TGeometry& geometry) {
  TBamMap bam = Layout(image, geometry);
  for (int t = 1; t <= bam.LastTrack(); ++t) {
    if (!bam.Covers(t)) continue;
    if (std::optional<TReason> disagreement = bam.Disagreement(image, t)) {
      throw TRefusal(std::move(*disagreement));
    }
  }
  return bam;
}

std::optional<TReason> TBamMap::Disagreement(const TBytes& image, int t) const {
  const TPlace& place = Place(t);
  const std::uint64_t bits = MapBits(image, place.map, place.map_bytes);
  const int sectors = geometry_->Sectors(t);
  // Bits above the last sector must be clear: on a track of 21 sectors with three bytes of bitmap,
  // bits 21-23. This goes first, since such bits would also upset the count below.
  if ((bits >> sectors) != 0) {
    return TReason(TReasonId::kBamSectorsMissing, {std::to_string(t)});
  }
  const int count = image[place.count];
  if (count != std::popcount(bits)) {
    return TReason(TReasonId::kBamCountDiffers,
                   {std::to_string(t), std::to_string(count), std::to_string(std::popcount(bits))});
  }
  return std::nullopt;
}

// Chooses the places from the marks in the image and throws when those marks contradict the format
// or each other. It does not compare counts with bitmaps in general; Read does that with the map
// returned.
TBamMap TBamMap::Layout(const TBytes& image, const TGeometry& geometry) {
  const cbm::TDiskFormat& f = geometry.format();
  const std::uint32_t header = geometry.Pos(geometry.SystemTrack(), f.HeaderSector);
  const std::uint8_t version = image[header + kDosVersionOfs];
  // A version byte of zero is accepted as well as the format's own.
  if (version != f.DosVersion && version != 0) {
    throw TRefusal(TReason(TReasonId::kBamDosVersion, {Hex(version), Hex(f.DosVersion)}));
  }
  TBamMap bam(geometry);
  for (std::size_t r = 0; r < f.BamRunCount; ++r) bam.AddRun(f.BamRuns[r], f.BamRuns[r].LastTrack);

  if (&f == &cbm::kD71 && (image[header + kDoubleSidedOfs] & kDoubleSided) == 0) {
    throw TRefusal(TReason(TReasonId::kBamNotDoubleSided));
  }
  if (&f == &cbm::kD81) {
    for (int s = 1; s <= 2; ++s) {
      const std::uint32_t pos = geometry.Pos(geometry.SystemTrack(), s);
      if (image[pos + 2] != f.DosVersion || image[pos + 3] != kD81BamCheck) {
        throw TRefusal(
            TReason(TReasonId::kBamNo1581Marks, {SectorName(geometry.SystemTrack(), s)}));
      }
    }
  }
  if (&f == &cbm::kD64 && geometry.tracks() >= 40) {
    // The length leaves out the string's closing zero byte, which need not be on the disk.
    const bool geos = std::equal(kGeosSignature, kGeosSignature + sizeof kGeosSignature - 1,
                                 image.data() + header + kGeosSignatureOfs);
    const TPlausible speed = LooksLikeExtendedBam(image, header, cbm::kSpeedDosRun.CountOfs);
    // On a GEOS disk these bytes belong to the signature, so they are never tried as a BAM.
    const TPlausible dolphin =
        geos ? TPlausible{false, true}
             : LooksLikeExtendedBam(image, header, cbm::kDolphinDosRun.CountOfs);
    const bool has_speed = speed.plausible && !speed.zero;
    const bool has_dolphin = dolphin.plausible && !dolphin.zero;
    // Both runs describe tracks 36-40, and adding both would let the second silently replace the
    // first.
    if (has_speed && has_dolphin) {
      throw TRefusal(TReason(TReasonId::kBamSpeedAndDolphin));
    }
    // Without an extended BAM (or with one that marks tracks 36-40 full, which looks the
    // same) nothing tells which sectors there are free: the tracks are left alone.
    if (has_speed) bam.AddRun(cbm::kSpeedDosRun, 40);
    if (has_dolphin) bam.AddRun(cbm::kDolphinDosRun, 40);
  }
  // The 1571 keeps side 1's counts at 18/0 only. cc1541 leaves those zero and keeps its own
  // at 53/0, where the drive reads nothing: the drive sees side 1 full, and taking either
  // place as the truth would be a repair.
  if (&f == &cbm::kD71) {
    const cbm::TBamRun& side1 = f.BamRuns[1];
    const std::uint32_t tool_counts =
        geometry.Pos(side1.MapTrack, side1.MapSector) + kCc1541CountsOfs;
    // All three must hold for the refusal: the drive's counts are all zero, the other place agrees
    // with every bitmap, and some sector is free. Without the last, a disk whose side 1 is really
    // full, with zeros everywhere, would be refused too.
    bool drive_zero = true;
    bool tool_agrees = true;
    bool any_free = false;
    for (int t = side1.FirstTrack; t <= side1.LastTrack; ++t) {
      const TPlace& place = bam.Place(t);
      const int free = std::popcount(MapBits(image, place.map, place.map_bytes));
      drive_zero = drive_zero && image[place.count] == 0;
      tool_agrees = tool_agrees &&
                    image[tool_counts + static_cast<std::uint32_t>(t - side1.FirstTrack)] == free;
      any_free = any_free || free != 0;
    }
    // Read would refuse such a disk anyway, over the first track whose count differs; stopping
    // here gives the more exact reason.
    if (drive_zero && tool_agrees && any_free) {
      throw TRefusal(TReason(TReasonId::kBamSide1Counts));
    }
  }

  return bam;
}

// The bounds come before the lookup, so any number may be asked about, 0 and negative ones
// included. A place set for a track the image does not have does not count.
bool TBamMap::Covers(int track) const {
  return track >= 1 && static_cast<std::size_t>(track) < places_.size() &&
         places_[static_cast<std::size_t>(track)].has_value() && track <= geometry_->tracks();
}

// Leaves out the system track and the format's uncounted track, though the BAM may have places for
// both.
bool TBamMap::HoldsData(int track) const {
  const cbm::TDiskFormat& f = geometry_->format();
  return Covers(track) && track != geometry_->SystemTrack() && track != f.UncountedTrack;
}

bool TBamMap::IsFree(const TBytes& image, int track, int sector) const {
  const TPlace& place = Place(track);
  // A set bit means free. Sector 10 is bit 2 of the second byte.
  return (image[place.map + static_cast<std::uint32_t>(sector / 8)] >> (sector % 8) & 1) != 0;
}

void TBamMap::Take(TBytes& image, int track, int sector) const {
  // A sector already taken is left alone; lowering the count again would part it from the bitmap.
  if (!IsFree(image, track, sector)) return;
  const TPlace& place = Place(track);
  image[place.map + static_cast<std::uint32_t>(sector / 8)] &=
      static_cast<std::uint8_t>(~(1u << (sector % 8)));
  --image[place.count];
}

void TBamMap::Release(TBytes& image, int track, int sector) const {
  // The same guard the other way: releasing a free sector must not raise the count.
  if (IsFree(image, track, sector)) return;
  const TPlace& place = Place(track);
  image[place.map + static_cast<std::uint32_t>(sector / 8)] |=
      static_cast<std::uint8_t>(1u << (sector % 8));
  ++image[place.count];
}

void TBamMap::SetTrack(TBytes& image, int track, bool free) const {
  const TPlace& place = Place(track);
  const int sectors = geometry_->Sectors(track);
  for (int i = 0; i < place.map_bytes; ++i) {
    // How many sectors fall in this byte: 21 sectors give 8, 8 and 5, so a free track is written
    // FF FF 1F. Bits past the last sector stay clear, as Disagreement demands, and a byte wholly
    // past it gets 0.
    const int bits = std::clamp(sectors - 8 * i, 0, 8);
    image[place.map + static_cast<std::uint32_t>(i)] =
        static_cast<std::uint8_t>(free ? (1u << bits) - 1 : 0u);
  }
  image[place.count] = static_cast<std::uint8_t>(free ? sectors : 0);
}

int TBamMap::Count(const TBytes& image, int track) const { return image[Place(track).count]; }

// Sums the stored counts, not the bitmaps, over the data tracks only, so free directory sectors
// are not included.
std::uint32_t TBamMap::BlocksFree(const TBytes& image) const {
  std::uint32_t free = 0;
  for (int t = 1; t <= LastTrack(); ++t) {
    if (HoldsData(t)) free += static_cast<std::uint32_t>(Count(image, t));
  }
  return free;
}

}  // namespace tolvan::edit
