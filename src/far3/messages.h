// messages: every text of the FAR 3 plugin that the user reads, each under an id, in one
// table of English strings, in the order of the plugin's FAR language files (.lng): the
// English one is written from this table by the build, the Russian one is lang/tolvan_rus.lng,
// a line for each id after a comment naming it. A new message needs its line there too.
// After the table's lines both files hold the reader's and the editor's reasons (reasons.h),
// a line for each, in their order: the English ones written from reasons.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "far3_plugin.h"
#include "host_text.h"
#include "reasons.h"

namespace tolvan::far3 {

enum class TMsg : std::uint16_t {
  // The panel's column titles (view modes Ctrl+3 and Ctrl+5).
  kColumnName,
  kColumnType,
  kColumnBlocks,
  kColumnSize,
  kColumnDescription,

  // Dialog titles.
  kTitleCopy,
  kTitleMove,
  kTitleDelete,
  kTitleWarning,
  kTitleError,

  // Buttons; a '&' marks the key that presses one.
  kButtonOk,
  kButtonOverwrite,
  kButtonSkip,
  kButtonOverwriteAll,
  kButtonSkipAll,
  kButtonCancel,

  // The copy dialog's line above the destination: %1 the one file's name, or the count.
  kCopyOneTo,
  kCopyManyTo,
  kMoveOneTo,
  kMoveManyTo,

  // A destination the copy cannot go to.
  kNoSuchFolder,
  kNotAFolder,
  kNotAValidFolderName,
  kNothingCopied,

  // A host file of the same name: %1 a size.
  kFileExists,
  kNewSize,
  kExistingSize,
  kOneByte,
  kBytes,

  // Failures, the reason below them.
  kCannotWrite,
  kCannotReadImage,
  kImageChanged,
  kImageTooShort,
  kOutOfMemory,
  kUnexpectedFailure,

  // F6 out of the panel: what was copied but stays in the image, and why.
  kMoveNotChangeable,
  kMoveNotWritten,
  kMoveKept,
  kKeptLocked,
  kKeptFolder,
  kKeptReplaced,

  // A long copy: its progress (%1 of %2: files, then bytes), and the question after Esc.
  kProgressFile,
  kProgressBytes,
  kStopCopying,
  kButtonStop,
  kButtonContinue,

  // The info panel (Ctrl+L): the title of its separator, then each line's label.
  kInfoDisk,
  kInfoName,
  kInfoId,
  kInfoDosType,
  kInfoFormat,
  kInfoFiles,
  kInfoBlocksUsed,
  kInfoBlocksFree,
  // The format line: %1 the drive and extension, %2 the tracks; a tape's.
  kInfoFormatTracks,
  kInfoTape,

  // Changing an image: putting files onto it, deleting them, saving an edit, a blank disk.
  kTitleSave,
  kTitleNewDisk,
  kMenuNewDisk,
  kButtonDelete,
  kDeleteOne,
  kDeleteMany,
  kEntryExists,
  kOneBlock,
  kBlockCount,
  kImageNotChanged,
  kCannotWriteImage,
  kImageNotWritable,
  kImageBusy,
  kImageHardLinks,
  kImageOwnerNotKept,
  kImageOpenElsewhere,
  kTapeOnlyRead,
  kNotPut,
  kNoRoom,
  kNoDirectorySlot,
  kFoldersSkipped,
  kCannotReadFile,
  kNotDeleted,
  kEditNotSaved,
  kEditUnknown,
  kEditEntryChanged,
  kNewDiskFile,
  kNewDiskNameId,
  kNewDiskBadExtension,
  kNewDiskBadNameId,
  kNewDiskExists,
  kCannotCreateImage,
  kCannotDeleteSource,
  kSourceChangedKept,
  kFolderAtName,
  kDeleteFolder,
  kDeleteFolderOneFile,
  kDeleteEmptyFolder,
  kDeletePartition,
  kArtKeepsDirectory,
  kRelWithoutRecordLength,
  kPartitionNotPut,

  // Rename and copy on the disk (Shift+F6, Shift+F5): %1 the file's name.
  kTitleRename,
  kRenameOneTo,
  kNotRenamed,
  kNotCopiedOnDisk,
  kCopyOntoItself,
  kNameTooLong,

  // File attributes (Ctrl+A): %1 the file's name, or the count.
  kTitleAttributes,
  kAttributesOne,
  kAttributesMany,
  kAttributeType,
  kAttributeKeepType,
  kAttributeLocked,
  kAttributeClosed,
  kAttributesRelShown,
  kPartitionKeepsType,
  kNotChanged,
  kButtonSet,

  // The plugins menu in an image panel: the disk's name and ID, the check of the disk.
  kMenuDiskLabel,
  kMenuCheckDisk,
  kTitleDiskLabel,
  kNoImagePanel,
  kTitleCheck,
  kCheckOf,
  kCheckNothing,
  kCheckFreeByBam,
  kCheckFreeByStructures,
  kCheckLeftUsed,
  kCheckReachedFree,
  kCheckDisagreements,
  kCheckFix,
  kCheckFixQuestion,
  kButtonMarkUsed,
  kCheckNotFixed,
  kCannotShowReport,

  // Folders (F7): %1 and %2 a number of blocks, %1 a format's name.
  kTitleMakeFolder,
  kFolderName,
  kFolderSize,
  kFolderBadSize,
  kFolderNoRoom,
  kNoFoldersOnDisk,
  kNoFoldersOnTape,
  kFolderNotMade,
  // The configuration dialog, its title also the line of the plugins configuration menu.
  kConfigTitle,
  kConfigHostNames,
  kConfigHostNamesByType,
  kConfigHostNamesPrg,
  kConfigHostNamesPc64,
  kConfigCharacterSet,
  kConfigUpperGraphics,
  kConfigLowerUpper,
  kConfigAskBeforeDeleting,
  kConfigF3ShowsViews,

  // The views (F11 in an image panel): the menu's entries, the viewer's titles (%1 the disk
  // file, or the image file for the directory), how a listing ends, what stops a view.
  kMenuViewBasic,
  kMenuViewText,
  kMenuViewDirectory,
  kTitleView,
  kViewTitleBasic,
  kViewTitleText,
  kViewTitleDirectory,
  kListingLinkBack,
  kListingLinkPastEnd,
  kListingCutInLine,
  kListingCutBeforeEnd,
  kViewNotBasic,
  kViewLoadsAt,
  kViewNotAFile,
  kViewOnlyInImagePanel,
  kViewCannotShow,

  kCount
};

// The text of id in the host's language (GetMsg), else the English table's, terminated;
// valid until the host's language changes, so fetched afresh for each use.
// REQUIRES: id < TMsg::kCount.
const TChar* Text(TMsg id);

// The text of id with each %1 .. %9 replaced by that argument, "%%" by one '%'; a mark with
// no argument stays as it is.
TString Format(TMsg id, std::initializer_list<TStringView> args);

// The language files' lines for the reasons, after the table's: one for each id but kText.
inline constexpr std::size_t kReasonLines = static_cast<std::size_t>(TReasonId::kCount) - 1;

// The sentence of id in the host's language, else the English one, with %1 .. %9 for its
// arguments; valid as Text's. REQUIRES: id is not kText and below kCount.
const TChar* ReasonTemplate(TReasonId id);

// reason in the host's language, each argument worded in turn and put in place.
TString ReasonText(const TReason& reason);

}  // namespace tolvan::far3
