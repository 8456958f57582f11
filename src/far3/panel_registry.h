// panel_registry: the handles this library gives the host, for accepted files (AnalyseW)
// and for open panels (OpenW), each checked against the live ones when it comes back.
//
// The host's find-files search calls in from a worker thread while the panel is redrawn,
// so every operation is guarded. Handles are small numbers, never reused, and never null,
// (HANDLE)-1 or (HANDLE)-2, which the host reads as "stop" and "passive panel".
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "UTypes.h"
#include "configuration.h"
#include "far3_plugin.h"
#include "host_text.h"
#include "image_location.h"
#include "info_lines.h"

namespace tolvan::far3 {

// The entry a host file was extracted from for editing (F4), as it was listed: its place,
// the first sector of its chain, and its name (TDirectoryItem::Name).
struct TEditSource {
  std::int32_t index = 0;
  TTrackSector start = 0;
  std::string name;
};

// What Shift+F6 or Shift+F5 in the panel asked for: the host goes on to ask the plugin
// for a copy (or move) of the current item, which is then a rename or a copy on the disk
// when the name typed has no folder in it.
enum class TPanelVerb : std::uint8_t { kNone, kRename, kCopyOnDisk };
// A reading of a panel's image at its place (OpenAt), with what tells whether it still
// holds (TPanel::UseReading).
struct TPanelReading {
  std::unique_ptr<TDiskImage> image;
  TImageLocation location;
  std::uint64_t moves = 0;    // the panel's moves when it was made
  std::uint64_t changes = 0;  // NameChangeCount() before it was made
};

// One open panel: the image file it shows, the folder of it the panel stands in, and the
// text and lines the host keeps pointers to.
class TPanel {
 public:
  // A panel at the image's root; the kind by the file name's extension (D64 for a name
  // that has none of the kinds').
  explicit TPanel(TString host_path);
  TPanel(const TPanel&) = delete;
  TPanel& operator=(const TPanel&) = delete;

  // The image path as the host gave it, and as the file layer takes it.
  const TString& host_path() const { return host_path_; }
  const std::string& path() const { return path_; }
  TImageKind kind() const { return kind_; }

  // Where the panel stands now, for a reading of the image there.
  TImageLocation Location();
  // The same for a change of the image there: the reading kept (UseReading) goes, as the
  // change makes it stale; to the change while UseReading() would still use it, else
  // dropped, its memory serving the change.
  TChangePlace LocationForChange();
  // Calls use with the panel's reading of the image where it stands: the one kept from an
  // earlier call while the file provably holds what was read then, or else a fresh one
  // (OpenAt), kept for the calls after when the file's stamp can tell (TReadStamp). Provably
  // the same: the same place in the image, no name made, replaced or removed by this
  // process since (every change of the plugin's own goes so), and the file's stamp now the
  // one it had, its time settled, when the bytes were read. One call at a time has the
  // reading. Throws what OpenAt and use throw; a reading that use threw on is not kept.
  void UseReading(const std::function<void(TDiskImage&)>& use);
  // The reading UseReading() would use, taken out of the panel for a call that keeps it
  // while the host may redraw the panel (a copy, which asks questions): redraws meanwhile
  // read afresh. Give it back with GiveBack(). Throws what OpenAt throws.
  TPanelReading TakeReading();
  // Keeps a reading TakeReading() gave for the calls after, where the file's stamp can tell
  // (UseReading() checks that it still holds before it uses it) and none is kept yet.
  void GiveBack(TPanelReading reading) noexcept;
  // Makes folders the panel's place; gives false, changing nothing, when the panel has
  // moved since from was read from Location() (another thread moved it meanwhile).
  bool MoveTo(const std::vector<TFolderStep>& from, std::vector<TFolderStep> folders);
  // The folders as the host's CurDir: their names through the character table, joined by
  // '\'; empty at the root. Valid until the panel goes away.
  const TChar* CurDir();

  // Keeps title, unless it equals the last one kept, and gives the kept text. Every title
  // handed out stays valid until the panel goes away: the host keeps the pointer from its
  // last GetOpenPanelInfoW, and another thread may be reading an earlier one.
  const TChar* KeepTitle(TString title);
  // The same for the title of a disk of that name and ID ("NAME [ID]", PanelTitle; a
  // tape's name alone), the panel's folders after it ("NAME [ID]/PART/SUB"), made only
  // when the name, the ID or the folders differ from those of the last title kept: no
  // allocation on a redraw.
  const TChar* KeepTitle(std::string_view disk_name, std::string_view disk_id);
  // The same for the info panel: keeps the lines of facts, unless they equal the last ones
  // kept, and gives the kept lines, valid until the panel goes away.
  const TInfoPanel& KeepInfo(TDiskFacts facts);
  // The lines kept last, or null before the first.
  const TInfoPanel* LastInfo();
  // The same for a destination the user typed in the copy dialog, which the host reads
  // back from GetFilesW's record after the call.
  const TChar* KeepDestination(TString destination);
  // Which entry the host file at path (as the file layer takes it) was extracted from for
  // editing, kept for when the host saves the edit back; a later extraction to the same
  // path replaces it.
  void KeepEditSource(const std::string& path, TEditSource source);
  std::optional<TEditSource> EditSource(const std::string& path);
  // Keeps the verb for the next copy the host asks of the panel; TakeVerb() gives it once.
  void KeepVerb(TPanelVerb verb);
  TPanelVerb TakeVerb();

 private:
  TPanelVerb verb_ = TPanelVerb::kNone;
  const TString host_path_;
  const std::string path_;
  const TImageKind kind_;
  std::mutex mutex_;
  std::vector<TFolderStep> folders_;
  std::uint64_t moves_ = 0;       // counts MoveTo()s, for the title's key
  std::deque<TString> cur_dirs_;  // the newest is the CurDir of folders_
  std::uint64_t title_moves_ = 0;
  TCharacterSet title_set_ = TCharacterSet::kUpperGraphics;
  std::deque<TString> titles_;  // a deque never moves what it holds
  // The disk name and ID that titles_.back() was made of, when it was made of them.
  bool title_keyed_ = false;
  std::string title_name_;
  std::string title_id_;
  std::deque<TInfoPanel> infos_;
  std::deque<TString> destinations_;
  std::map<std::string, TEditSource> edit_sources_;

  // The reading or a fresh one, as UseReading() takes it. REQUIRES: reading_mutex_.
  TPanelReading CurrentReading();
  // Whether the reading kept provably holds what the file holds (UseReading()). REQUIRES:
  // reading_mutex_.
  bool KeptHolds();
  // Keeps reading when its stamp can tell. REQUIRES: reading_mutex_.
  void Keep(TPanelReading reading) noexcept;

  // The reading UseReading() keeps, and the image file's stamp when it was read: guarded
  // by reading_mutex_, taken before mutex_ where both are.
  std::mutex reading_mutex_;
  TPanelReading reading_;
  TFileVersion reading_stamp_;
};

// A handle for a file AnalyseW accepted, holding its path; null when none can be made.
HANDLE AddAnalysed(TString path);
// Removes an AnalyseW handle and gives its path; nothing for a handle not live.
std::optional<TString> TakeAnalysed(HANDLE handle);

// A handle for a new panel; null when none can be made.
HANDLE AddPanel(std::shared_ptr<TPanel> panel);
// The panel of a live handle, or null. The panel lives on while a caller holds it.
std::shared_ptr<TPanel> FindPanel(HANDLE handle);
// Closes a panel's handle; false for a handle not live.
bool RemovePanel(HANDLE handle);

// The number of live handles of each kind.
std::size_t LiveAnalysed();
std::size_t LivePanels();

}  // namespace tolvan::far3
