// disk_image_interim: OpenDiskImage over TD64 until the multi-format reader is in: D64
// images as the FAR 1.x plugin reads them, the sizes of the others checked.
#include <cctype>

#include "disk_image.h"
#include "t64_tape.h"

namespace tolvan {
namespace {

// Picks a reader by image kind and hands it back behind the TDiskImage interface. A D64 goes to a
// wrapper that passes its calls on to the TD64 it owns, and a tape goes to OpenTapeImage. For a
// D71 or D81 only the length is looked at, and both outcomes of that check throw, so no reader for
// these kinds reaches the caller.
class TD64Image : public TDiskImage {
 public:
  explicit TD64Image(const std::string& path) : image_(path) {}
  explicit TD64Image(std::vector<std::uint8_t> bytes) : image_(std::move(bytes)) {}
  const std::vector<TDirectoryItem>& Items() override { return image_.Items(); }
  const std::string& DiskName() override { return image_.DiskName(); }
  const std::string& DiskId() override { return image_.DiskId(); }
  std::string GetDosType() override { return image_.GetDosType(); }
  std::optional<std::uint32_t> BlocksFree() override { return image_.BlocksFree(); }
  std::vector<std::uint8_t> ExtractItem(std::int32_t index) override {
    return image_.ExtractItem(index);
  }
  std::uint64_t ModificationTime() override { return image_.ModificationTime(); }
  std::string FormatText() override { return "1541 (D64), 35 tracks"; }
  // Refuses every index, so the directory being read never changes and FolderPath() keeps the base
  // class's empty list.
  bool EnterFolder(std::int32_t) override { return false; }

 private:
  TD64 image_;
};

// Never returns normally: a known size throws a plain TImageError, any other the derived
// TImageSizeError. A caller that tells them apart must catch TImageSizeError first.
void CheckSize(std::uint64_t size, const cbm::TDiskFormat& format) {
  for (std::uint8_t i = 0; i < format.SizeCount; ++i) {
    if (size == format.Sizes[i].Bytes || size == format.Sizes[i].BytesWithErrors) {
      throw TImageError(std::string("the ") + format.Name + " image cannot be read yet");
    }
  }
  throw TImageSizeError(std::string("A ") + format.Name + " image holds " +
                        std::to_string(format.Sizes[0].Bytes) + " bytes, or " +
                        std::to_string(format.Sizes[0].BytesWithErrors) +
                        " with its error table; this one holds " + std::to_string(size));
}

}  // namespace

std::optional<TImageKind> KindOfFileName(const std::string& name) {
  // The length test comes first, since size() - 4 would wrap round for a shorter name. For
  // "GAME.D64" the dot is looked for at index 4 and "D64" is compared as "d64".
  if (name.size() < 4 || name[name.size() - 4] != '.') return std::nullopt;
  std::string end = name.substr(name.size() - 3);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of a UTF-8 name can be.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (end == "d64") return TImageKind::kD64;
  if (end == "d71") return TImageKind::kD71;
  if (end == "d81") return TImageKind::kD81;
  if (end == "t64") return TImageKind::kT64;
  return std::nullopt;
}

std::unique_ptr<TDiskImage> OpenDiskImage(const std::string& path, TImageKind kind) {
  switch (kind) {
    case TImageKind::kD64:
      return std::make_unique<TD64Image>(path);
    case TImageKind::kT64:
      return OpenTapeImage(path);
    case TImageKind::kD71:
    case TImageKind::kD81:
      break;
  }
  const std::optional<std::uint64_t> size = ExistingFileSize(path);
  if (!size) throw TFileError(TFileOp::kOpen, "cannot open " + path, "no such file");
  CheckSize(*size, kind == TImageKind::kD71 ? cbm::kD71 : cbm::kD81);
  // Not reached, as CheckSize always throws; it only gives the function a return on this path.
  return nullptr;
}

std::unique_ptr<TDiskImage> OpenDiskImage(std::vector<std::uint8_t> bytes, TImageKind kind) {
  switch (kind) {
    case TImageKind::kD64:
      return std::make_unique<TD64Image>(std::move(bytes));
    case TImageKind::kT64:
      return OpenTapeImage(std::move(bytes));
    case TImageKind::kD71:
    case TImageKind::kD81:
      break;
  }
  // The bytes are still whole here: only the cases that return above move them away.
  CheckSize(bytes.size(), kind == TImageKind::kD71 ? cbm::kD71 : cbm::kD81);
  return nullptr;
}

}  // namespace tolvan
