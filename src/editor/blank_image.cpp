// blank_image: a freshly formatted disk, as the drive's DOS formats one.
#include <algorithm>
#include <cstring>

#include "bam_map.h"
#include "d64_format.h"
#include "geometry.h"
#include "image_editor.h"

namespace tolvan::edit {

namespace {

constexpr std::size_t kDoubleSidedOfs = 0x03;
constexpr std::size_t kIdBytes = 5;  // the ID as the user gives it, running on to the DOS type
// 1581 BAM sectors: the DOS version and its complement, the ID, the I/O byte.
constexpr std::uint8_t kD81BamCheck = 0xBB;
constexpr std::size_t kD81BamIdOfs = 0x04;
constexpr std::size_t kD81IoByteOfs = 0x06;
constexpr std::uint8_t kD81IoByte = 0xC0;  // verify on, header CRC check on

}  // namespace

// Builds the image in a zero-filled buffer: header first, then the D81's own BAM sectors, the
// empty directory sector, and last the BAM marks, which TBamMap places. Throws TRefusal for a
// track count that the format does not offer.
std::vector<std::uint8_t> TImageEditor::BlankImage(const cbm::TDiskFormat& format, int tracks,
                                                   const std::string& name, const std::string& id) {
  bool standard = false;
  for (std::size_t i = 0; i < format.SizeCount; ++i) {
    standard = standard || format.Sizes[i].Tracks == static_cast<std::uint32_t>(tracks);
  }
  // A size listed for the format is not enough: a D64 above 40 tracks is refused as well.
  if (!standard || (&format == &cbm::kD64 && tracks > 40)) {
    throw TRefusal(TReason(TReasonId::kBlankTracks, {format.Name, std::to_string(tracks)}));
  }
  const TGeometry geometry(format, tracks);
  std::vector<std::uint8_t> image(geometry.ByteCount());
  const int dir = format.DirTrack;
  const std::uint32_t header = geometry.Pos(dir, format.HeaderSector);
  image[header + d64::kLinkTrackOfs] = static_cast<std::uint8_t>(dir);
  image[header + d64::kLinkSectorOfs] = format.FirstDirSector;
  image[header + format.HeaderDosVersionOfs] = format.DosVersion;
  // Formats are told apart by address, so the caller must pass the shared cbm object; a copy would
  // miss these branches.
  if (&format == &cbm::kD71) image[header + kDoubleSidedOfs] = 0x80;

  // Name (16 bytes and 2 fill bytes), ID, a fill byte, DOS type, fill bytes: all padded.
  const std::size_t pad_end = format.HeaderDosTypeOfs + (&format == &cbm::kD81 ? 4u : 6u);
  // Padding goes in before the texts, so a short name or ID keeps pad bytes behind it.
  std::fill(image.data() + header + format.HeaderDiskNameOfs, image.data() + header + pad_end,
            d64::kPadByte);
  std::memcpy(&image[header + format.HeaderDiskNameOfs], name.data(),
              std::min(name.size(), d64::kSlotNameSize));
  image[header + format.HeaderDosTypeOfs] = static_cast<std::uint8_t>(format.DosType[0]);
  image[header + format.HeaderDosTypeOfs + 1] = static_cast<std::uint8_t>(format.DosType[1]);
  // Must follow the DOS type: a 2-character ID leaves the type alone, while a 5-character one runs
  // over the fill byte and replaces it.
  std::memcpy(&image[header + format.HeaderDiskIdOfs], id.data(), std::min(id.size(), kIdBytes));

  const TBamMap bam = TBamMap::ForBlank(geometry);
  if (&format == &cbm::kD81) {
    for (int s = 1; s <= 2; ++s) {
      const std::uint32_t pos = geometry.Pos(dir, s);
      // Sector 1 links to sector 2, which ends the chain with track 0.
      image[pos + d64::kLinkTrackOfs] = s == 1 ? static_cast<std::uint8_t>(dir) : 0;
      image[pos + d64::kLinkSectorOfs] = s == 1 ? 2 : d64::kEndOfDirectory;
      image[pos + 2] = format.DosVersion;
      image[pos + 3] = kD81BamCheck;
      // Copied from the header rather than from id, which may be shorter than two characters; the
      // header has padding there.
      image[pos + kD81BamIdOfs] = image[header + format.HeaderDiskIdOfs];
      image[pos + kD81BamIdOfs + 1] = image[header + format.HeaderDiskIdOfs + 1];
      image[pos + kD81IoByteOfs] = kD81IoByte;
    }
  }
  const std::uint32_t first_dir = geometry.Pos(dir, format.FirstDirSector);
  // The link's track is still 0 from the allocation, which ends the directory here.
  image[first_dir + d64::kLinkSectorOfs] = d64::kEndOfDirectory;

  // Whole tracks come first, since SetTrack would wipe out single sectors already taken. The
  // uncounted track stays used.
  for (int t = 1; t <= bam.LastTrack(); ++t) {
    if (bam.Covers(t)) bam.SetTrack(image, t, t != format.UncountedTrack);
  }
  bam.Take(image, dir, format.HeaderSector);
  for (const auto& [t, s] : bam.Sectors()) {
    // BAM sectors off the directory track are skipped; the 1571's track 53 is already used whole.
    if (t == dir) bam.Take(image, t, s);
  }
  bam.Take(image, dir, format.FirstDirSector);
  return image;
}

}  // namespace tolvan::edit
