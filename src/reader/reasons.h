// reasons: why the reader or the editor will not take an image or make a change, and what a
// check of a disk finds, as an id and its arguments, so that each front end words it in its
// user's language; the English wording is here, in reasons.cpp, for what() and the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan {

// In the order of reasons.cpp's table; a front end's language files hold a line for each,
// in this order. %N in a comment is the N-th argument.
enum class TReasonId : std::uint8_t {
  kText,  // no sentence: the argument's text itself (a name, a number, a sector)

  // The reader: an image of a kind whose size is none of the kind's.
  kNotImageOfKind,  // %1 the kind ("D81"), %2 kSizesOfKind
  kSizesOfKind,     // %1 the kind, %2 and %3 its sizes, %4 the file's

  // The BAM: its layout, its counts.
  kBamSectorsMissing,  // %1 track
  kBamCountDiffers,    // %1 track, %2 its count, %3 the sectors its bitmap marks free
  kBamDosVersion,      // %1 the byte, %2 the expected one
  kBamNotDoubleSided,
  kBamNo1581Marks,  // %1 sector
  kBamSpeedAndDolphin,
  kBamSide1Counts,

  // The structures a change must not break (also the check's findings).
  kChainStartsOff,     // %1 owner, %2 sector
  kChainBreaksOff,     // %1 owner, %2 sector
  kChainLoops,         // %1 owner, %2 sector
  kPartitionRunsOff,   // %1 name
  kGeosInfoOff,        // %1 name, %2 sector
  kHeaderLinksAway,    // %1 sector, %2 the expected one
  kDirectoryLeaves,    // %1 track, %2 sector
  kDirectoryLinksOff,  // %1 sector
  kDirectoryLoops,     // %1 sector
  kDirectoryIntoBam,   // %1 sector
  kOwnerSideSectors,   // %1 name: the owner of a chain
  kOwnerRecord,        // %1 record number, %2 name: the owner of a chain

  // The image and the file to add.
  kImageSizeOfFormat,  // %1 its size, %2 the format, %3 the format's sizes
  kRelNeedsLength,
  kRelTooLarge,         // %1 blocks, %2 the format
  kArtInTheWay,         // %1 name
  kLocked,              // %1 name
  kNotRewritten,        // %1 name
  kAlreadyOnDisk,       // %1 name
  kNotCopied,           // %1 name
  kPartitionKeepsType,  // %1 name
  kRelKeepsType,        // %1 name
  kNoRelByType,         // %1 name
  kFileTypes,
  kTypeByteZero,
  kDiskNameLength,      // %1 its length
  kDiskIdLength,        // %1 its length
  kFileNameLength,      // %1 its length
  kNoFolders,           // %1 the format
  kSubDirectoryTracks,  // %1 tracks
  kBlankTracks,         // %1 the format, %2 tracks
  kImageTooLarge,
  kOutsideFolder,

  // Saving: the image as it was read, the written one read back.
  kChangedMeanwhile,  // %1 path
  kFolderGone,
  kTableDiffers,
  kLabelDiffers,
  kFolderNotFolder,
  kNotListed,        // %1 name
  kListedInstead,    // %1 name, %2 the expected name
  kListedOver,       // %1 name
  kOtherType,        // %1 name
  kNotReadAsFolder,  // %1 name
  kReadsOtherwise,   // %1 name
  kNewFolderNotEmpty,
  kCannotReadBack,  // %1 the reader's error

  // The check's own findings.
  kChainThroughDirectory,  // %1 name, %2 sector(s)
  kChainsCross,            // %1 and %2 names, %3 sector(s)
  kSectorAndOneMore,       // %1 sector
  kSectorAndMore,          // %1 sector, %2 how many more
  kUnknownType,            // %1 name, %2 the type byte
  kReachedButFree,         // %1 sectors
  kUsedUnreached,          // %1 sectors
  kPartitionNotShaped,     // %1 name
  kCheckImageSize,         // %1 its size, %2 the format
  kInPartition,            // %1 name, %2 a finding inside it

  kCount
};

// A reason: an id and its arguments, each itself a reason (most are kText).
struct TReason {
  TReasonId id = TReasonId::kText;
  std::string text;  // kText's
  std::vector<TReason> args;

  TReason() = default;
  TReason(TReasonId reason, std::initializer_list<TReason> arguments)
      : id(reason), args(arguments) {}
  explicit TReason(TReasonId reason) : id(reason) {}
  // An argument as it stands in every language; implicit, so that a name or a number is
  // written as it is in a reason's arguments.
  TReason(std::string argument) : text(std::move(argument)) {}
  TReason(const char* argument) : text(argument) {}
};

// The English sentence of id, with %1 .. %9 for its arguments.
std::string_view EnglishTemplate(TReasonId id);
// The reason in English, each argument put in place.
std::string EnglishText(const TReason& reason);

// text with each %1 .. %9 replaced by that argument, "%%" by one '%'; a mark with no
// argument stays as it is.
template <class TChar, class TArg>
std::basic_string<TChar> FillMarks(std::basic_string_view<TChar> text, const TArg* args,
                                   std::size_t count) {
  std::basic_string<TChar> result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const TChar c = text[i];
    if (c != TChar('%') || i + 1 == text.size()) {
      result.push_back(c);
      continue;
    }
    const TChar next = text[i + 1];
    if (next == TChar('%')) {
      result.push_back(c);
      ++i;
    } else if (next >= TChar('1') && next <= TChar('9') &&
               static_cast<std::size_t>(next - TChar('1')) < count) {
      result += args[next - TChar('1')];
      ++i;
    } else {
      result.push_back(c);
    }
  }
  return result;
}

}  // namespace tolvan
