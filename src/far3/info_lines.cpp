// info_lines: the facts read from one reader and laid out as the host's info lines.
#include "info_lines.h"

#include <string_view>
#include <utility>

#include "petscii.h"

namespace tolvan::far3 {
namespace {

TString Number(std::uint64_t value) { return HostFromAscii(std::to_string(value)); }

// The reader's format text in the host's language: "1541 (D64), 35 tracks" and "T64 tape".
TString FormatInLanguage(const std::string& format) {
  constexpr std::string_view kTracks = " tracks";
  const std::size_t comma = format.rfind(", ");
  if (format == "T64 tape") return Text(TMsg::kInfoTape);
  if (comma == std::string::npos || format.size() < kTracks.size() ||
      format.compare(format.size() - kTracks.size(), kTracks.size(), kTracks) != 0) {
    return HostFromAscii(format);
  }
  return Format(
      TMsg::kInfoFormatTracks,
      {HostFromAscii(format.substr(0, comma)),
       HostFromAscii(format.substr(comma + 2, format.size() - kTracks.size() - comma - 2))});
}

std::uint64_t BlocksUsed(TDiskImage& image) {
  std::uint64_t blocks = 0;
  for (const TDirectoryItem& entry : image.Items()) blocks += entry.Blocks;
  return blocks;
}

}  // namespace

TDiskFacts ReadDiskFacts(TDiskImage& image, bool tape) {
  TDiskFacts facts;
  facts.name = image.DiskName();
  facts.id = image.DiskId();
  facts.dos_type = image.GetDosType();
  facts.files = image.Items().size();
  facts.blocks_used = BlocksUsed(image);
  facts.blocks_free = image.BlocksFree();
  facts.format = image.FormatText();
  facts.tape = tape;
  return facts;
}

bool SameFacts(const TDiskFacts& facts, TDiskImage& image) {
  // The DOS type is two characters: no allocation either. The format's text is the one
  // string made for the comparison.
  return facts.name == image.DiskName() && facts.id == image.DiskId() &&
         facts.files == image.Items().size() && facts.dos_type == image.GetDosType() &&
         facts.blocks_used == BlocksUsed(image) && facts.blocks_free == image.BlocksFree() &&
         facts.format == image.FormatText();
}

TInfoPanel::TInfoPanel(TDiskFacts facts)
    : facts_(std::move(facts)),
      set_(CurrentConfiguration().character_set),
      language_mark_(Text(TMsg::kInfoDisk)) {
  auto add = [this](TMsg label, TString data, std::uint64_t flags = 0) {
    TString& kept = data_[count_];
    kept = std::move(data);
    labels_[count_] = Text(label);
    lines_[count_] = InfoPanelLine{labels_[count_].c_str(), kept.c_str(), flags};
    ++count_;
  };
  // The host shows no data beside a separator; it gets empty text all the same.
  add(TMsg::kInfoDisk, TString(), IPLFLAGS_SEPARATOR);
  add(TMsg::kInfoName, DisplayText(facts_.name));
  if (!facts_.tape) {
    add(TMsg::kInfoId, DisplayText(facts_.id));
    add(TMsg::kInfoDosType, DisplayText(facts_.dos_type));
  }
  if (!facts_.format.empty()) add(TMsg::kInfoFormat, FormatInLanguage(facts_.format));
  add(TMsg::kInfoFiles, Number(facts_.files));
  add(TMsg::kInfoBlocksUsed, Number(facts_.blocks_used));
  if (facts_.blocks_free) add(TMsg::kInfoBlocksFree, Number(*facts_.blocks_free));
}

bool TInfoPanel::Current() const {
  return set_ == CurrentConfiguration().character_set && language_mark_ == Text(TMsg::kInfoDisk);
}

}  // namespace tolvan::far3
