// info_lines: the facts read from one reader and laid out as the host's info lines.
#include "info_lines.h"

#include <utility>

#include "petscii.h"

namespace tolvan::far3 {
namespace {

TString Number(std::uint64_t value) { return HostFromAscii(std::to_string(value)); }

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

TInfoPanel::TInfoPanel(TDiskFacts facts) : facts_(std::move(facts)) {
  auto add = [this](TMsg label, TString data, std::uint64_t flags = 0) {
    TString& kept = data_[count_];
    kept = std::move(data);
    lines_[count_] = InfoPanelLine{Text(label), kept.c_str(), flags};
    ++count_;
  };
  // The host shows no data beside a separator; it gets empty text all the same.
  add(TMsg::kInfoDisk, TString(), IPLFLAGS_SEPARATOR);
  add(TMsg::kInfoName, DisplayText(facts_.name));
  if (!facts_.tape) {
    add(TMsg::kInfoId, DisplayText(facts_.id));
    add(TMsg::kInfoDosType, DisplayText(facts_.dos_type));
  }
  if (!facts_.format.empty()) add(TMsg::kInfoFormat, HostFromAscii(facts_.format));
  add(TMsg::kInfoFiles, Number(facts_.files));
  add(TMsg::kInfoBlocksUsed, Number(facts_.blocks_used));
  if (facts_.blocks_free) add(TMsg::kInfoBlocksFree, Number(*facts_.blocks_free));
}

}  // namespace tolvan::far3
