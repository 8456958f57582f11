// disk_image: an image file's kind by its name, its size checked against the kind's, and
// the disk reader behind the one interface of every image.
#include "disk_image.h"

#include <cctype>
#include <utility>

#include "t64_tape.h"

namespace tolvan {

namespace {

// kT64 is listed to complete the switch; the open functions below send tapes to OpenTapeImage
// before they ask for a format. The returned reference is to a constant that lives as long as the
// program, which TDiskReader relies on.
const cbm::TDiskFormat& FormatOf(TImageKind kind) {
  switch (kind) {
    case TImageKind::kD71:
      return cbm::kD71;
    case TImageKind::kD81:
      return cbm::kD81;
    case TImageKind::kD64:
    case TImageKind::kT64:
      break;
  }
  return cbm::kD64;
}

// 819200 as "819,200".
std::string WithThousands(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: for 819200 that is
    // at i = 3, with three left. The test for i = 0 prevents a leading comma.
    if (i != 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

// Whether size is one of the format's standard image sizes.
bool IsStandardSize(const cbm::TDiskFormat& format, std::uint64_t size) {
  // Stops at SizeCount because the unused rows of Sizes are zero: going through all three for a
  // D71 would accept an empty image.
  for (std::size_t i = 0; i < format.SizeCount; ++i) {
    if (size == format.Sizes[i].Bytes || size == format.Sizes[i].BytesWithErrors) return true;
  }
  return false;
}

// A D71 or D81 is told by its size, which must be one of its format's; a D64 is read as far
// as it goes.
void CheckSize(const cbm::TDiskFormat& format, const std::string& what, std::uint64_t size) {
  if (format.Zones == cbm::TZones::k1541 || IsStandardSize(format, size)) return;
  std::string kind = format.Extension;
  for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The same reason serves twice, as English in the exception's text and nested as an argument of
  // the structured reason. A D81 of 819201 bytes gives "D81", "819,200", "822,400" and "819,201".
  const TReason expected(TReasonId::kSizesOfKind,
                         {kind, WithThousands(format.Sizes[0].Bytes),
                          WithThousands(format.Sizes[0].BytesWithErrors), WithThousands(size)});
  throw TImageSizeError(what + " is not a " + kind + " image: " + EnglishText(expected),
                        TReason(TReasonId::kNotImageOfKind, {kind, expected}));
}

// A disk image of any format, read by TD64 through the format's geometry.
class TDiskReader final : public TDiskImage {
 public:
  TDiskReader(const std::string& path, const cbm::TDiskFormat& format)
      : disk_(path, format), format_(format), what_("the image " + path) {
    // The open file's own length: the name may be a link. A D64 has no size to check.
    if (format_.Zones == cbm::TZones::k1541) return;
    // When no length can be had, opening still succeeds and the size is checked at the first call
    // that goes through Disk().
    if (const std::optional<std::uint64_t> size = disk_.FileSize()) {
      CheckSize(format_, what_, *size);
    }
  }
  TDiskReader(std::vector<std::uint8_t> bytes, const cbm::TDiskFormat& format)
      : disk_(std::move(bytes), format), format_(format), what_("the image") {
    // The size is asked of disk_, since bytes has been moved from by now.
    CheckSize(format_, what_, disk_.ImageSize());
  }
  TDiskReader(std::span<const std::uint8_t> bytes, const cbm::TDiskFormat& format)
      : disk_(bytes, format), format_(format), what_("the image") {
    CheckSize(format_, what_, disk_.ImageSize());
  }
  TDiskReader(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
              const cbm::TDiskFormat& format)
      : disk_(std::move(bytes), format), format_(format), what_("the image") {
    CheckSize(format_, what_, disk_.ImageSize());
  }

  // Calls that interpret the disk's contents go through Disk(), so a wrong size throws before the
  // layout is applied to the bytes.
  const std::vector<TDirectoryItem>& Items() override { return Disk().Items(); }
  const std::string& DiskName() override { return Disk().DiskName(); }
  const std::string& DiskId() override { return Disk().DiskId(); }
  TDirectoryHeader ListingHeader() override { return Disk().ListingHeader(); }
  std::string GetDosType() override { return Disk().GetDosType(); }
  std::optional<std::uint32_t> BlocksFree() override { return Disk().BlocksFree(); }
  std::vector<std::uint8_t> ExtractItem(std::int32_t index) override {
    return Disk().ExtractItem(index);
  }
  TEntryBytes EntryBytes(std::int32_t index) override { return Disk().EntryBytes(index); }
  bool ItemHolds(std::int32_t index, std::span<const std::uint8_t> bytes) override {
    return Disk().ItemHolds(index, bytes);
  }
  bool ItemPieces(std::int32_t index, std::vector<std::span<const std::uint8_t>>& pieces) override {
    return Disk().ItemPieces(index, pieces);
  }
  // Asks disk_ directly, so the time can be had without the size check and its exception.
  std::uint64_t ModificationTime() override { return disk_.ModificationTime(); }
  std::optional<TReadStamp> ReadStamp() override { return disk_.ReadStamp(); }
  std::optional<std::span<const std::uint8_t>> FileBytes() override {
    const std::optional<TReadStamp>& stamp = disk_.ReadStamp();
    // The bytes stand for the whole file only if their count equals the file size in the stamp;
    // without a stamp, or with a different count, nothing is given. The span does not own the
    // bytes it refers to.
    if (!stamp || disk_.ImageSize() != stamp->file.size) return std::nullopt;
    return disk_.ImageBytes();
  }
  std::string FormatText() override { return Disk().FormatText(); }
  bool EnterFolder(std::int32_t index) override { return Disk().EnterFolder(index); }
  std::vector<std::string> FolderPath() override { return disk_.FolderPath(); }

 private:
  // The reader, once the bytes it reads are checked: a file may have changed since it was
  // opened.
  TD64& Disk() {
    // The flag is set after CheckSize returns, so an image of the wrong size throws again at the
    // next call instead of slipping through. Once passed, the check is not repeated.
    if (!checked_) {
      CheckSize(format_, what_, disk_.ImageSize());
      checked_ = true;
    }
    return disk_;
  }

  TD64 disk_;
  // A reference, so the format must outlive the reader; the constants from FormatOf do.
  const cbm::TDiskFormat& format_;
  // Opens the text of a size error, as in "the image disk.d81 is not a D81 image: ...".
  std::string what_;
  bool checked_ = false;
};

}  // namespace

std::optional<TImageKind> KindOfFileName(const std::string& name) {
  static constexpr struct {
    const char* extension;
    TImageKind kind;
  } kKinds[] = {{".d64", TImageKind::kD64},
                {".d71", TImageKind::kD71},
                {".d81", TImageKind::kD81},
                {".t64", TImageKind::kT64}};
  // A kind is told by the last four characters, dot included, so a shorter name has none and
  // substr below cannot start before the name.
  if (name.size() < 4) return std::nullopt;
  std::string tail = name.substr(name.size() - 4);
  // Case is ignored: "GAME.D64" gives kD64. The cast matters because tolower is undefined for a
  // negative char, which a non-ASCII byte may be.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& k : kKinds) {
    if (tail == k.extension) return k.kind;
  }
  return std::nullopt;
}

std::unique_ptr<TDiskImage> OpenDiskImage(const std::string& path, TImageKind kind) {
  // Tapes branch off first: they have no track and sector geometry, and FormatOf would answer with
  // the D64's.
  if (kind == TImageKind::kT64) return OpenTapeImage(path);
  return std::make_unique<TDiskReader>(path, FormatOf(kind));
}

std::unique_ptr<TDiskImage> OpenDiskImage(std::vector<std::uint8_t> bytes, TImageKind kind) {
  if (kind == TImageKind::kT64) return OpenTapeImage(std::move(bytes));
  return std::make_unique<TDiskReader>(std::move(bytes), FormatOf(kind));
}

std::unique_ptr<TDiskImage> OpenDiskImageCopy(std::span<const std::uint8_t> bytes,
                                              TImageKind kind) {
  if (kind == TImageKind::kT64) {
    // The tape reader is given a vector of its own, so the tape does not depend on the caller's
    // bytes afterwards.
    return OpenTapeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  return std::make_unique<TDiskReader>(bytes, FormatOf(kind));
}

std::unique_ptr<TDiskImage> OpenDiskImageShared(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes, TImageKind kind) {
  // A tape copies the shared bytes, while a disk reader is handed the shared pointer itself. The
  // pointer is dereferenced here, so it must not be null.
  if (kind == TImageKind::kT64) return OpenTapeImage(std::vector<std::uint8_t>(*bytes));
  return std::make_unique<TDiskReader>(std::move(bytes), FormatOf(kind));
}

}  // namespace tolvan
