// put_files: the image loaded once, every file decided in the editor, one write, and only
// then the sources of a move deleted.
#include "put_files.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs.h"
#include "disk_names.h"
#include "file_layer.h"
#include "image_change.h"
#include "panel_handoff.h"
#include "pc64_header.h"
#include "petscii.h"

namespace tolvan::far3 {
namespace {

// Larger than any disk holds: such a file is not read, it cannot go in.
constexpr std::uint64_t kSourceLimit = 1024 * 1024;
constexpr std::uint64_t kBlockData = 254;
// How far a file too large to put is read to say how many blocks it needs.
constexpr std::uint64_t kCountLimit = 64 * 1024 * 1024;

std::string Joined(TStringView folder, TStringView name) {
  std::string path = Utf8FromHost(folder);
  while (!path.empty() && (path.back() == kPathSeparator || path.back() == '/')) path.pop_back();
  return path + kPathSeparator + Utf8FromHost(name);
}

// The name without the folders in front of it.
TStringView LastPart(TStringView name) {
  const std::size_t slash = name.find_last_of(TOLVAN_TEXT("/\\"));
  return slash == TStringView::npos ? name : name.substr(slash + 1);
}

// A host file's bytes, through a link too, and its version as it was opened; nothing, with
// its length in size, for one longer than any disk holds, which is not read on. Throws
// TFileError.
std::optional<std::vector<std::uint8_t>> ReadSource(
    const std::string& path, std::uint64_t& size, std::optional<TFileVersion>* version = nullptr) {
  TFile file = TFile::OpenForReading(path);
  if (version != nullptr) *version = file.Version();
  // The open file's length saves reading a large one.
  const std::optional<std::uint64_t> length = file.Size();
  if (length && *length > kSourceLimit) {
    size = *length;
    return std::nullopt;
  }
  std::vector<std::uint8_t> data = file.ReadRest(static_cast<std::size_t>(kSourceLimit));
  size = data.size();
  if (size > kSourceLimit) {
    // Longer than its length said (not a plain file): counted on, up to a bound, for the
    // message's figure.
    std::size_t n = 0;
    while (size < kCountLimit && (n = file.ReadUpTo(data.data(), data.size())) != 0) size += n;
    return std::nullopt;
  }
  file.Close();
  return data;
}

edit::TAddResult TooBig(std::uint64_t size, const edit::TImageEditor& editor) {
  edit::TAddResult result;
  result.needed = static_cast<std::uint32_t>((size + kBlockData - 1) / kBlockData);
  result.free = editor.BlocksFree();
  return result;
}

TString NoRoomText(const edit::TAddResult& result) {
  if (result.no_slot) return Text(TMsg::kNoDirectorySlot);
  return Format(TMsg::kNoRoom, {BlocksText(result.needed), BlocksText(result.free)});
}

constexpr std::uint8_t kLockedBit = 0x40;

// The kind a slot's type byte names, for an entry copied from another disk; nothing for a
// partition and the types the DOS does not know.
std::optional<edit::TFileKind> KindOfType(std::uint8_t type) {
  switch (type & 0x0F) {
    case 0:
      return edit::TFileKind::kDel;
    case 1:
      return edit::TFileKind::kSeq;
    case 2:
      return edit::TFileKind::kPrg;
    case 3:
      return edit::TFileKind::kUsr;
    case 4:
      return edit::TFileKind::kRel;
    default:
      return std::nullopt;
  }
}

// An entry that went in during this call, and the item it came from.
struct TWentIn {
  TTrackSector start = 0;
  std::string name;
  std::size_t item = 0;
  std::string source;
  // The source as it was read: a move deletes only that very file, unchanged.
  std::optional<TFileVersion> version;
};

class TPutRun {
 public:
  TPutRun(TPanel& panel, const PutFilesInfo& info, const std::optional<TDialogs>& dialogs)
      : panel_(panel), info_(info), dialogs_(dialogs) {
    title_ = info.Move != 0 ? TMsg::kTitleMove : TMsg::kTitleCopy;
  }

  std::intptr_t Run();

 private:
  enum class TStep { kNext, kCancel };
  TStep PutOne(std::size_t i);
  // The name, as the panel shows it, of directory art that the directory's growth would
  // change, when the files of new names are more than its free slots; nothing otherwise.
  std::optional<TString> ArtInTheWay();
  void Say(TMsg first, TStringView what, TStringView reason) const {
    if (dialogs_) dialogs_->SayFailure(title_, first, what, reason);
  }
  void SayNotPut(const std::string& petscii, TStringView reason) {
    failed_ = true;
    Say(TMsg::kNotPut, DisplayText(petscii), reason);
  }

  TPanel& panel_;
  const PutFilesInfo& info_;
  const std::optional<TDialogs>& dialogs_;
  TMsg title_;
  std::optional<TImageChange> change_;
  std::vector<TWentIn> went_in_;
  std::vector<TString> folders_;
  bool failed_ = false;
  bool overwrite_all_ = false;
  bool skip_all_ = false;
};

TPutRun::TStep TPutRun::PutOne(std::size_t i) {
  const PluginPanelItem& item = info_.PanelItem[i];
  const TStringView name = ViewOf(item.FileName);
  const std::string source = Joined(ViewOf(info_.SrcPath), name);
  // A folder, or a link to one, is no file to put.
  if ((item.FileAttributes & kAttributeDirectory) != 0 || IsFolder(source)) {
    folders_.emplace_back(name);
    return TStep::kNext;
  }
  edit::TImageEditor& editor = change_->editor();
  std::optional<THandedEntry> handed = TakeEntry(source);
  std::vector<std::uint8_t> data;
  const TDiskFileName host = DiskFileNameOf(LastPart(name));
  std::optional<TFileVersion> version;
  try {
    std::uint64_t size = 0;
    // A copy from another image panel may leave no host file: its name could be none.
    if (handed && !ExistingFileSize(source)) {
      data = std::move(handed->data);
    } else {
      std::optional<std::vector<std::uint8_t>> read = ReadSource(source, size, &version);
      if (!read) {
        SayNotPut(host.petscii, NoRoomText(TooBig(size, editor)));
        return TStep::kNext;
      }
      data = std::move(*read);
      // A host file that is not the one left there is put as a host file.
      if (handed && handed->data != data) handed.reset();
    }
  } catch (const TFileError& error) {
    failed_ = true;
    Say(TMsg::kCannotReadFile, HostFromUtf8(source), ReasonText(error));
    return TStep::kNext;
  }
  edit::TNewFile file;
  if (handed) {
    const std::optional<edit::TFileKind> kind = KindOfType(handed->type);
    if (!kind) {
      SayNotPut(handed->name, Text(TMsg::kPartitionNotPut));
      return TStep::kNext;
    }
    file.name = std::move(handed->name);
    file.kind = *kind;
    file.record_length = handed->record_length;
    file.locked = (handed->type & kLockedBit) != 0;
  } else if (const std::optional<edit::TFileKind> pc64 = Pc64KindOfName(LastPart(name));
             pc64 && ReadPc64Header(data)) {
    const TPc64Header header = *ReadPc64Header(data);
    data.erase(data.begin(), data.begin() + kPc64HeaderSize);
    file.name = header.name.empty() ? std::string(1, kNameStandIn) : header.name;
    file.kind = *pc64;
    file.record_length = header.record_length;
  } else {
    file.name = host.petscii;
    file.kind = host.kind;
  }
  if (file.kind == edit::TFileKind::kRel && file.record_length == 0) {
    SayNotPut(file.name, Text(TMsg::kRelWithoutRecordLength));
    return TStep::kNext;
  }
  const TDiskFileName disk{file.name, file.kind};
  const std::optional<std::int32_t> existing = editor.Find(disk.petscii);
  if (existing && editor.Entries()[static_cast<std::size_t>(*existing)].partition) {
    // A sub-directory or partition is never replaced as a file is: nothing is asked.
    SayNotPut(disk.petscii, Text(TMsg::kFolderAtName));
    return TStep::kNext;
  }
  if (existing) {
    // Without a user nothing is replaced. A file passed over did not go in: its host file
    // stays selected, and a move from another panel keeps its entry.
    if (!dialogs_ || skip_all_) {
      failed_ = true;
      return TStep::kNext;
    }
    if (!overwrite_all_) {
      const std::uint32_t blocks =
          static_cast<std::uint32_t>((data.size() + kBlockData - 1) / kBlockData);
      const edit::TEntry& entry = editor.Entries()[static_cast<std::size_t>(*existing)];
      switch (dialogs_->AskReplaceEntry(DisplayText(disk.petscii), entry.blocks, blocks)) {
        case TOverwriteAnswer::kOverwrite:
          break;
        case TOverwriteAnswer::kOverwriteAll:
          overwrite_all_ = true;
          break;
        case TOverwriteAnswer::kSkip:
          failed_ = true;
          return TStep::kNext;
        case TOverwriteAnswer::kSkipAll:
          skip_all_ = true;
          failed_ = true;
          return TStep::kNext;
        case TOverwriteAnswer::kCancel:
          return TStep::kCancel;
      }
    }
  }
  const std::vector<TWentIn> went_before = went_in_;
  if (existing) {
    change_->Checkpoint();
    const edit::TEntry old = change_->editor().Entries()[static_cast<std::size_t>(*existing)];
    try {
      change_->editor().Scratch(*existing);
      change_->Scratched(*existing);
    } catch (const edit::TRefusal& refusal) {
      SayNotPut(disk.petscii, ReasonText(refusal.reason()));
      return TStep::kNext;
    }
    // A file put in by this call and replaced by a later one did not go in after all: its
    // source stays after a move.
    std::erase_if(went_in_,
                  [&](const TWentIn& w) { return w.start == old.start && w.name == old.name; });
  }
  // What did not go in takes the scratch of the file it was to replace back.
  auto not_put = [&](TStringView reason) {
    if (existing) {
      change_->Rollback();
      went_in_ = went_before;
    }
    SayNotPut(disk.petscii, reason);
    return TStep::kNext;
  };
  file.data = data;
  edit::TAddResult result;
  try {
    result = change_->editor().Add(file);
  } catch (const edit::TRefusal& refusal) {
    return not_put(ReasonText(refusal.reason()));
  }
  if (!result.added) return not_put(NoRoomText(result));
  const edit::TEntry& added = change_->editor().Entries()[static_cast<std::size_t>(result.index)];
  went_in_.push_back(TWentIn{added.start, added.name, i, source, version});
  change_->Added(result.index, disk.petscii, data);
  return TStep::kNext;
}

std::optional<TString> TPutRun::ArtInTheWay() {
  const edit::TImageEditor& editor = change_->editor();
  const std::optional<std::int32_t> art = editor.ArtEntry();
  if (!art) return std::nullopt;
  std::vector<std::string> new_names;
  for (std::size_t i = 0; i < info_.ItemsNumber; ++i) {
    const PluginPanelItem& item = info_.PanelItem[i];
    if ((item.FileAttributes & kAttributeDirectory) != 0) continue;
    const TDiskFileName disk = DiskFileNameOf(LastPart(ViewOf(item.FileName)));
    if (editor.Find(disk.petscii) ||
        std::find(new_names.begin(), new_names.end(), disk.petscii) != new_names.end()) {
      continue;
    }
    new_names.push_back(disk.petscii);
  }
  if (new_names.size() <= editor.FreeSlots()) return std::nullopt;
  return DisplayText(change_->before().Items()[static_cast<std::size_t>(*art)].Name);
}

std::intptr_t TPutRun::Run() {
  try {
    change_.emplace(panel_.LocationForChange());
  } catch (const std::exception& error) {
    Say(TMsg::kImageNotChanged, panel_.host_path(), ReasonText(error));
    return 0;
  }
  if (const std::optional<TString> art = ArtInTheWay()) {
    Say(TMsg::kImageNotChanged, panel_.host_path(), Format(TMsg::kArtKeepsDirectory, {*art}));
    return 0;
  }
  for (std::size_t i = 0; i < info_.ItemsNumber; ++i) {
    // A cancel writes nothing: the files decided before do not go in either.
    if (PutOne(i) == TStep::kCancel) return -1;
  }
  if (!folders_.empty()) {
    failed_ = true;
    TString names;
    for (const TString& folder : folders_)
      names += (names.empty() ? TString() : TOLVAN_TEXT(", ")) + folder;
    Say(TMsg::kFoldersSkipped, names, {});
  }
  if (went_in_.empty()) return failed_ ? 0 : 1;
  try {
    change_->Save();
  } catch (const edit::TRefusal& refusal) {
    Say(TMsg::kImageNotChanged, panel_.host_path(), ReasonText(refusal.reason()));
    return 0;
  } catch (const std::exception& error) {
    Say(TMsg::kCannotWriteImage, panel_.host_path(), ReasonText(error));
    return 0;
  }
  for (const TWentIn& w : went_in_) {
    info_.PanelItem[w.item].Flags &= ~PPIF_SELECTED;
    if (info_.Move == 0) continue;
    // The image holds the file now: after F6 its source goes, unless it is no longer the
    // file that was read (rewritten, or another file at its name).
    if (!w.version || VersionAt(w.source) != w.version) {
      failed_ = true;
      Say(TMsg::kSourceChangedKept, HostFromUtf8(w.source), {});
    } else if (!RemoveFile(w.source)) {
      failed_ = true;
      Say(TMsg::kCannotDeleteSource, HostFromUtf8(w.source), {});
    }
  }
  return failed_ ? 0 : 1;
}

// After F4: the file FAR extracted into its temporary folder, saved over the entry it came
// from, which must still be the one listed then.
std::intptr_t SaveEdit(TPanel& panel, const PutFilesInfo& info,
                       const std::optional<TDialogs>& dialogs) {
  const TStringView name = ViewOf(info.PanelItem[0].FileName);
  const std::string source = Joined(ViewOf(info.SrcPath), name);
  auto fail = [&](TStringView reason) {
    if (dialogs)
      dialogs->SayFailure(TMsg::kTitleSave, TMsg::kEditNotSaved, panel.host_path(), reason);
    return std::intptr_t{0};
  };
  // An image that cannot be changed says so first: its files were never kept for a save.
  std::optional<TImageChange> change;
  try {
    change.emplace(panel.LocationForChange());
  } catch (const std::exception& error) {
    return fail(ReasonText(error));
  }
  const std::optional<TEditSource> from = panel.EditSource(source);
  if (!from) return fail(Text(TMsg::kEditUnknown));
  const std::vector<TDirectoryItem>& before = change->before().Items();
  const auto at = static_cast<std::size_t>(from->index);
  if (at >= before.size() || before[at].Start != from->start || before[at].Name != from->name) {
    return fail(Text(TMsg::kEditEntryChanged));
  }
  std::vector<std::uint8_t> data;
  try {
    std::uint64_t size = 0;
    std::optional<std::vector<std::uint8_t>> read = ReadSource(source, size);
    if (!read) return fail(NoRoomText(TooBig(size, change->editor())));
    data = std::move(*read);
  } catch (const TFileError& error) {
    return fail(ReasonText(error));
  }
  try {
    const edit::TAddResult result = change->editor().Replace(from->index, data);
    if (!result.added) return fail(NoRoomText(result));
    change->Replaced(from->index, data);
    change->Save();
  } catch (const std::exception& error) {
    return fail(ReasonText(error));
  }
  // A second save of the same edit finds the entry as it is now.
  TEditSource now = *from;
  now.start = change->editor().Entries()[static_cast<std::size_t>(from->index)].start;
  panel.KeepEditSource(source, now);
  return 1;
}

}  // namespace

std::intptr_t PutFiles(TPanel& panel, const PutFilesInfo& info) {
  // Nothing asked for is nothing done: the host never asks so.
  if (info.ItemsNumber == 0 || info.PanelItem == nullptr) return 0;
  const std::optional<TDialogs> dialogs = TDialogs::For(info.OpMode);
  if ((info.OpMode & OPM_EDIT) != 0) {
    return info.ItemsNumber == 1 ? SaveEdit(panel, info, dialogs) : 0;
  }
  return TPutRun(panel, info, dialogs).Run();
}

}  // namespace tolvan::far3
