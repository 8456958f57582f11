// info_lines: the facts read from one reader and laid out as the host's info lines.
#include "info_lines.h"

#include <iterator>
#include <utility>

#include "petscii.h"

namespace tolvan::far3 {
namespace {

// In the order of TInfoLabel.
const TChar* const kLabels[] = {
    TOLVAN_TEXT("Disk"),         // the separator's title
    TOLVAN_TEXT("Name"),         // the disk name
    TOLVAN_TEXT("ID"),           // the disk ID
    TOLVAN_TEXT("DOS type"),     // the header's two bytes after the ID
    TOLVAN_TEXT("Files"),        // the entries listed
    TOLVAN_TEXT("Blocks used"),  // their blocks
    TOLVAN_TEXT("Blocks free"),  // the BAM's figure
};
static_assert(std::size(kLabels) == kInfoLabels);

TString Number(std::uint64_t value) { return HostFromAscii(std::to_string(value)); }

}  // namespace

const TChar* InfoLabel(TInfoLabel label) { return kLabels[static_cast<std::size_t>(label)]; }

TDiskFacts ReadDiskFacts(TD64& image) {
  TDiskFacts facts;
  facts.name = image.GetDiskName();
  facts.id = image.GetDiskId();
  facts.dos_type = image.GetDosType();
  const std::int32_t count = image.Count();
  facts.files = static_cast<std::uint64_t>(count);
  for (std::int32_t i = 0; i < count; ++i) facts.blocks_used += image.GetItem(i).Blocks;
  facts.blocks_free = image.BlocksFree();
  return facts;
}

TInfoPanel::TInfoPanel(TDiskFacts facts) : facts_(std::move(facts)) {
  auto add = [this](TInfoLabel label, TString data, std::uint64_t flags = 0) {
    TString& kept = data_[count_];
    kept = std::move(data);
    lines_[count_] = InfoPanelLine{InfoLabel(label), kept.c_str(), flags};
    ++count_;
  };
  // The host shows no data beside a separator; it gets empty text all the same.
  add(TInfoLabel::kDisk, TString(), IPLFLAGS_SEPARATOR);
  add(TInfoLabel::kName, DisplayText(facts_.name));
  add(TInfoLabel::kId, DisplayText(facts_.id));
  add(TInfoLabel::kDosType, DisplayText(facts_.dos_type));
  add(TInfoLabel::kFiles, Number(facts_.files));
  add(TInfoLabel::kBlocksUsed, Number(facts_.blocks_used));
  if (facts_.blocks_free) add(TInfoLabel::kBlocksFree, Number(*facts_.blocks_free));
}

}  // namespace tolvan::far3
