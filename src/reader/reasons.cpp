// reasons: the English sentences, one for each id but kText, in the enum's order. The build
// also writes them into the FAR 3 plugin's English language file (cmake/english_lng.cmake),
// after its own messages.
#include "reasons.h"

#include <array>

namespace tolvan {
namespace {

// Turns a reason, an id with arguments, into an English sentence. A constexpr table holds the
// templates, and its position is the lookup key: the sentence for id n sits at index n - 1, which
// a compile-time check enforces so that the lookup needs no search. EnglishText works from the
// inside out, rendering the arguments as reasons in their own right before it puts them into the
// template that EnglishTemplate finds. Free text, under kText, has no table entry and passes
// through as it is.
struct TEnglish {
  TReasonId id;
  const char* text;
};

// One less than kCount, because the ids with sentences run from 1 to kCount - 1. A new id before
// kCount enlarges the array by itself, and the build then stops until its sentence is added.
constexpr std::size_t kSentences = static_cast<std::size_t>(TReasonId::kCount) - 1;

// The marks %1, %2 and %3 stand for the reason's arguments, so renumbering them means changing the
// code that builds the reason too. With the arguments 18, 5 and 6, kBamCountDiffers says that
// track 18's count (5) contradicts a bitmap marking 6 sectors free. Entries without a capital and
// a full stop, such as kOwnerSideSectors, are phrases that read as arguments inside another
// sentence.
constexpr std::array<TEnglish, kSentences> kEnglish = {{
    {TReasonId::kNotImageOfKind, "Not a %1 image: %2"},
    {TReasonId::kSizesOfKind,
     "a %1 image is %2 bytes, or %3 with its error table; this file is %4 bytes."},

    {TReasonId::kBamSectorsMissing, "The BAM marks sectors free that track %1 does not have."},
    {TReasonId::kBamCountDiffers,
     "The BAM's free count for track %1 (%2) contradicts its bitmap, which marks %3 sectors "
     "free."},
    {TReasonId::kBamDosVersion,
     "The BAM layout is not recognised: the header's DOS version byte is %1, not %2."},
    {TReasonId::kBamNotDoubleSided,
     "The BAM layout is not recognised: the header does not mark the disk double-sided."},
    {TReasonId::kBamNo1581Marks,
     "The BAM layout is not recognised: the BAM sector %1 does not carry the 1581's marks."},
    {TReasonId::kBamSpeedAndDolphin,
     "The BAM layout is not recognised: the header holds both a SpeedDOS and a DolphinDOS BAM "
     "for tracks 36 to 40."},
    {TReasonId::kBamSide1Counts,
     "Side 1's free counts contradict its bitmap: they are 0 at 18/0, where the 1571 keeps "
     "them, and kept at 53/0 instead, where the drive reads nothing."},

    {TReasonId::kChainStartsOff, "The chain of %1 starts at %2, which the disk does not have."},
    {TReasonId::kChainBreaksOff,
     "The chain of %1 breaks off: it links to %2, which the disk does not have."},
    {TReasonId::kChainLoops, "The chain of %1 loops back to %2."},
    {TReasonId::kPartitionRunsOff, "The partition %1 runs off the disk."},
    {TReasonId::kGeosInfoOff,
     "The GEOS info block of %1 lies at %2, which the disk does not have."},
    {TReasonId::kHeaderLinksAway, "The header links the directory to %1, not to %2."},
    {TReasonId::kDirectoryLeaves, "The directory leaves track %1: it links to %2."},
    {TReasonId::kDirectoryLinksOff, "The directory links to %1, which the disk does not have."},
    {TReasonId::kDirectoryLoops, "The directory links back into itself at %1."},
    {TReasonId::kDirectoryIntoBam, "The directory runs into the header or the BAM at %1."},
    {TReasonId::kOwnerSideSectors, "the side sectors of %1"},
    {TReasonId::kOwnerRecord, "record %1 of %2"},

    {TReasonId::kImageSizeOfFormat, "The image is %1 bytes, none of the sizes of a %2 image (%3)."},
    {TReasonId::kRelNeedsLength, "A REL file needs a record length of 1 to 254 bytes."},
    {TReasonId::kRelTooLarge,
     "A REL file of %1 blocks is more than the side sectors of a %2 disk index."},
    {TReasonId::kArtInTheWay,
     "%1 runs through the directory, which cannot grow without changing it."},
    {TReasonId::kLocked, "%1 is locked."},
    {TReasonId::kNotRewritten,
     "%1 is more than one chain of bytes (a REL, GEOS or partition entry), which this editor "
     "does not rewrite."},
    {TReasonId::kAlreadyOnDisk, "%1 is already on the disk."},
    {TReasonId::kNotCopied,
     "%1 is more than one chain of bytes (a REL, GEOS or partition entry), which this editor "
     "does not copy."},
    {TReasonId::kPartitionKeepsType,
     "%1 is a partition (CBM), whose type this editor does not change."},
    {TReasonId::kRelKeepsType, "%1 is a REL file, which keeps its type."},
    {TReasonId::kNoRelByType, "%1: a file becomes no REL file by its type byte."},
    {TReasonId::kFileTypes, "A file's type is DEL, SEQ, PRG or USR."},
    {TReasonId::kTypeByteZero,
     "An open DEL file that is not locked has the type byte 0, which marks an empty slot."},
    {TReasonId::kDiskNameLength, "A disk's name has up to 16 characters, not %1."},
    {TReasonId::kDiskIdLength, "A disk's ID has 1 or 2 characters, not %1."},
    {TReasonId::kFileNameLength, "A disk file's name has 1 to 16 characters, not %1."},
    {TReasonId::kNoFolders, "A %1 disk holds no folders."},
    {TReasonId::kSubDirectoryTracks,
     "A sub-directory has 3 tracks (120 blocks) at the least, not %1."},
    {TReasonId::kBlankTracks, "A blank %1 disk cannot have %2 tracks."},
    {TReasonId::kImageTooLarge, "The image is larger than any disk of its format."},
    {TReasonId::kOutsideFolder, "The change would write outside the folder it was made in."},

    {TReasonId::kChangedMeanwhile,
     "The image %1 was changed by another program since it was read; nothing was written."},
    {TReasonId::kFolderGone, "The folder to change is not there."},
    {TReasonId::kTableDiffers,
     "The written image's error table differs from the one it was loaded with."},
    {TReasonId::kLabelDiffers,
     "The written image's disk name and ID read back otherwise than written."},
    {TReasonId::kFolderNotFolder, "The written image's folder does not open as a folder."},
    {TReasonId::kNotListed, "The written image does not list %1."},
    {TReasonId::kListedInstead, "The written image lists %1 where %2 was expected."},
    {TReasonId::kListedOver, "The written image lists %1 where nothing was expected."},
    {TReasonId::kOtherType, "%1 reads back with another type than written."},
    {TReasonId::kNotReadAsFolder, "%1 does not read back as a folder."},
    {TReasonId::kReadsOtherwise, "%1 reads back otherwise than it was written."},
    {TReasonId::kNewFolderNotEmpty, "The new folder does not read back as an empty folder."},
    {TReasonId::kCannotReadBack, "The written image cannot be read back: %1."},

    {TReasonId::kChainThroughDirectory, "The chain of %1 runs through the directory at %2."},
    {TReasonId::kChainsCross, "The chains of %1 and %2 cross at %3."},
    {TReasonId::kSectorAndOneMore, "%1 and 1 more sector"},
    {TReasonId::kSectorAndMore, "%1 and %2 more sectors"},
    {TReasonId::kUnknownType,
     "%1 has the type byte %2, whose file type no DOS of this disk knows."},
    {TReasonId::kReachedButFree, "Reached but marked free (the DOS would write over them): %1."},
    {TReasonId::kUsedUnreached, "Marked used but reached by nothing (a loader's, or lost): %1."},
    {TReasonId::kPartitionNotShaped,
     "The partition %1 has a sub-directory's BAM but not its shape (whole tracks, 3 at the "
     "least, inside its parent's): not checked inside."},
    {TReasonId::kCheckImageSize, "The image is %1 bytes, none of the sizes of a %2 image."},
    {TReasonId::kInPartition, "In %1: %2"},
}};

// Compares each entry's id with its index plus one, so a swapped, repeated or skipped id fails. A
// forgotten last sentence fails as well: the array fills the gap with a zeroed entry, whose id 0
// matches no index plus one.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kSentences; ++i) {
    if (static_cast<std::size_t>(kEnglish[i].id) != i + 1) return false;
  }
  return true;
}
// EnglishTemplate indexes without looking at the stored id, so a table out of order would give
// wrong sentences at run time. Here it stops the build instead.
static_assert(InOrder(), "kEnglish holds one sentence for each id, in the enum's order");

}  // namespace

// The view points into a string literal, so it stays valid for the whole run and the caller has
// nothing to free.
std::string_view EnglishTemplate(TReasonId id) {
  // Must come before the lookup: an id of 0 would wrap round to a huge index, and kCount or above
  // would read past the end. The bare mark "%1" lets the first argument stand as the whole text.
  if (id == TReasonId::kText || id >= TReasonId::kCount) return "%1";
  return kEnglish[static_cast<std::size_t>(id) - 1].text;
}

// Calls itself for each argument, so reasons can nest. A kChainLoops whose first argument is
// kOwnerSideSectors of "DATA" and whose second is the text "18/1" gives "The chain of the side
// sectors of DATA loops back to 18/1."
std::string EnglishText(const TReason& reason) {
  // Ends the recursion. The text is returned without going through FillMarks, so a percent sign in
  // it is not taken for a mark at this level.
  if (reason.id == TReasonId::kText) return reason.text;
  std::vector<std::string> args;
  args.reserve(reason.args.size());
  // Keeps the arguments' order, since a mark's number refers to a position: args[0] belongs to %1.
  for (const TReason& arg : reason.args) args.push_back(EnglishText(arg));
  return FillMarks<char>(EnglishTemplate(reason.id), args.data(), args.size());
}

}  // namespace tolvan
