// info_lines: the disk's own facts as the host's info panel shows them (Ctrl+L): its name,
// ID and DOS type, its format, the files listed and their blocks, and the blocks free of
// the directory shown, which also give the panel's free size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "configuration.h"
#include "disk_image.h"
#include "far3_plugin.h"
#include "host_text.h"
#include "messages.h"

namespace tolvan::far3 {

// The info panel has one line for each label, TMsg::kInfoDisk to TMsg::kInfoBlocksFree.
inline constexpr std::size_t kInfoLabels =
    static_cast<std::size_t>(TMsg::kInfoBlocksFree) - static_cast<std::size_t>(TMsg::kInfoDisk) + 1;

// A free block holds this much of a file: the panel's free size is the blocks free times it.
inline constexpr std::uint64_t kBytesPerBlock = 254;

// What the header, the directory and the BAM say about the disk.
struct TDiskFacts {
  std::string name;  // the header's fields, as the reader gives them
  std::string id;
  std::string dos_type;
  std::uint64_t files = 0;                   // the entries the panel lists
  std::uint64_t blocks_used = 0;             // the sum of their slots' block counts
  std::optional<std::uint32_t> blocks_free;  // nothing when the BAM cannot be read
  std::string format;                        // TDiskImage::FormatText(); no line when empty
  bool tape = false;                         // a tape has a name only: no ID and no DOS type

  bool operator==(const TDiskFacts&) const = default;
};

// Reads the facts; the directory is read once per reader, so after the title this costs
// no further reading but the BAM's few bytes. Throws what the reader throws when the
// header or the directory cannot be read; a BAM that cannot be read gives no blocks free.
TDiskFacts ReadDiskFacts(TDiskImage& image, bool tape);
// Whether the image says what facts say, as ReadDiskFacts would read it, without making
// a copy of anything: a redraw of an unchanged disk costs no allocation.
bool SameFacts(const TDiskFacts& facts, TDiskImage& image);

// The info panel's lines for one set of facts, with the text they point to: a separator
// titled "Disk", then one line per fact, the names through the character table. The line
// of blocks free is left out when there is no figure, the format's when it has no text,
// and a tape's ID and DOS type. Nothing moves or changes once made.
class TInfoPanel {
 public:
  explicit TInfoPanel(TDiskFacts facts);
  TInfoPanel(const TInfoPanel&) = delete;
  TInfoPanel& operator=(const TInfoPanel&) = delete;

  const TDiskFacts& facts() const { return facts_; }
  const InfoPanelLine* lines() const { return lines_.data(); }
  std::size_t count() const { return count_; }
  // Whether the lines are in the character set and the host's language now in force.
  bool Current() const;

 private:
  const TDiskFacts facts_;
  TCharacterSet set_;
  const TChar* language_mark_;  // the host's string for kInfoDisk when the lines were made
  std::array<TString, kInfoLabels> data_;
  // The labels' own copies: a panel may keep its info lines past a change of the host's
  // language, which frees the host's strings.
  std::array<TString, kInfoLabels> labels_;
  std::array<InfoPanelLine, kInfoLabels> lines_{};
  std::size_t count_ = 0;
};

}  // namespace tolvan::far3
