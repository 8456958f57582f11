// panel_registry: two maps from handle numbers, under one lock, numbered from one counter
// so that no value is ever both kinds.
#include "panel_registry.h"

#include <map>
#include <utility>

#include "file_layer.h"
#include "listing.h"
#include "petscii.h"

namespace tolvan::far3 {
namespace {

// Guards the counter and both maps below. A panel's own state has its own mutexes, so a slow image
// read in one panel does not hold up handle lookups.
std::mutex registry_mutex;
std::uintptr_t last_handle = 0;
std::map<std::uintptr_t, TString> analysed;
std::map<std::uintptr_t, std::shared_ptr<TPanel>> panels;

// The host gives (HANDLE)-1 and (HANDLE)-2 meanings of their own. REQUIRES: the lock.
std::optional<std::uintptr_t> NextHandle() {
  // This is (HANDLE)-2 as a number, so the highest value given out is (HANDLE)-3. Once it is
  // reached the counter stops there instead of wrapping, and no number is ever used twice.
  // Counting starts at 1, which leaves null free to mean failure in AddAnalysed and AddPanel.
  constexpr std::uintptr_t kFirstReserved = ~std::uintptr_t{0} - 1;
  if (last_handle + 1 >= kFirstReserved) return std::nullopt;
  return ++last_handle;
}

// A handle is only a number in pointer form: it is looked up in the maps and never dereferenced,
// so a stale one is simply not found.
std::uintptr_t ValueOf(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }
HANDLE HandleOf(std::uintptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

TPanel::TPanel(TString host_path)
    : host_path_(std::move(host_path)),
      path_(Utf8FromHost(host_path_)),
      kind_(KindOfFileName(path_).value_or(TImageKind::kD64)) {
  // The root's empty path, so that back() in CurDir and MoveTo has an entry from the start.
  cur_dirs_.emplace_back();
}

TImageLocation TPanel::Location() {
  std::lock_guard<std::mutex> lock(mutex_);
  return TImageLocation{path_, kind_, folders_};
}

TChangePlace TPanel::LocationForChange() {
  std::unique_ptr<TDiskImage> dropped;  // goes after the lock is released
  TChangePlace place;
  {
    // Lock order is reading_mutex_ first, then mutex_, which KeptHolds takes inside. Location
    // takes mutex_ itself, so it is called with neither held.
    std::lock_guard<std::mutex> use_lock(reading_mutex_);
    if (KeptHolds()) {
      place.reading = std::move(reading_.image);
    } else {
      dropped = std::move(reading_.image);
    }
  }
  place.location = Location();
  return place;
}

// REQUIRES: reading_mutex_ held. The kept image serves only while the panel is in the same folder,
// the change count is the same and the file still has the stamp it was read with; the file is
// looked at last, when the cheaper tests have passed.
bool TPanel::KeptHolds() {
  // Counted before the file is looked at: a change of this process's own from here on
  // drops the reading at the next call.
  const std::uint64_t changes = NameChangeCount();
  std::uint64_t moves = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    moves = moves_;
  }
  return reading_.image && reading_.moves == moves && reading_.changes == changes &&
         StampAt(path_) == reading_stamp_;
}

TPanelReading TPanel::CurrentReading() {
  // Taken before the file is opened: if the count goes from 7 to 8 during the opening, the reading
  // carries 7 and KeptHolds refuses it next time.
  const std::uint64_t changes = NameChangeCount();
  if (KeptHolds()) return std::move(reading_);
  reading_.image.reset();
  TPanelReading fresh;
  fresh.changes = changes;
  {
    // The move count and the folders are copied under one lock, so the count belongs to the very
    // location that is opened.
    std::lock_guard<std::mutex> lock(mutex_);
    fresh.moves = moves_;
    fresh.location = TImageLocation{path_, kind_, folders_};
  }
  fresh.image = OpenAt(fresh.location);
  return fresh;
}

void TPanel::Keep(TPanelReading reading) noexcept {
  // The first reading to come back is kept; a later one finds the place taken and is let go.
  if (reading_.image || !reading.image) return;
  // Its stamp is known once it has read the file.
  const std::optional<TReadStamp> stamp = reading.image->ReadStamp();
  if (!stamp || !stamp->Settled()) return;
  reading_stamp_ = stamp->file;
  reading_ = std::move(reading);
}

// reading_mutex_ is held while use runs, so use must not call UseReading, TakeReading, GiveBack or
// LocationForChange on this panel. If use throws, the reading is not kept and the next call opens
// the image again.
void TPanel::UseReading(const std::function<void(TDiskImage&)>& use) {
  std::lock_guard<std::mutex> use_lock(reading_mutex_);
  TPanelReading reading = CurrentReading();
  use(*reading.image);
  Keep(std::move(reading));
}

// The reading leaves the panel, so the caller works on it without the lock; a second caller
// meanwhile gets one opened for itself. GiveBack offers it for reuse.
TPanelReading TPanel::TakeReading() {
  std::lock_guard<std::mutex> use_lock(reading_mutex_);
  return CurrentReading();
}

void TPanel::GiveBack(TPanelReading reading) noexcept {
  std::unique_ptr<TDiskImage> dropped;  // goes after the lock is released
  std::lock_guard<std::mutex> use_lock(reading_mutex_);
  Keep(std::move(reading));
  dropped = std::move(reading.image);
}

bool TPanel::MoveTo(const std::vector<TFolderStep>& from, std::vector<TFolderStep> folders) {
  TString cur_dir;
  for (const TFolderStep& step : folders) {
    if (!cur_dir.empty()) cur_dir += TChar('\\');
    cur_dir += DisplayText(step.name);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The caller worked out its move from the folders in from; if the panel has moved since, nothing
  // changes.
  if (folders_ != from) return false;
  folders_ = std::move(folders);
  // Makes both the kept reading and the keyed title out of date.
  ++moves_;
  // Appended, not overwritten, because CurDir has handed out pointers into the earlier strings.
  // Titles, infos and destinations are kept in the same way.
  if (cur_dirs_.back() != cur_dir) cur_dirs_.push_back(std::move(cur_dir));
  return true;
}

const TChar* TPanel::CurDir() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cur_dirs_.back().c_str();
}

const TChar* TPanel::KeepTitle(TString title) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (titles_.empty() || titles_.back() != title) {
    titles_.push_back(std::move(title));
    // The last title no longer belongs to the stored key, so the other overload must build its own
    // again.
    title_keyed_ = false;
  }
  return titles_.back().c_str();
}

const TChar* TPanel::KeepTitle(std::string_view disk_name, std::string_view disk_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const TCharacterSet set = CurrentConfiguration().character_set;
  // The same name, ID, folder and character set give the last title again without building it.
  if (title_keyed_ && title_name_ == disk_name && title_id_ == disk_id && title_moves_ == moves_ &&
      title_set_ == set) {
    return titles_.back().c_str();
  }
  TString title =
      kind_ == TImageKind::kT64 ? DisplayText(disk_name) : PanelTitle(disk_name, disk_id);
  for (const TFolderStep& step : folders_) {
    title += TChar('/');
    title += DisplayText(step.name);
  }
  title_name_ = disk_name;
  title_id_ = disk_id;
  title_moves_ = moves_;
  title_set_ = set;
  title_keyed_ = true;
  if (titles_.empty() || titles_.back() != title) titles_.push_back(std::move(title));
  return titles_.back().c_str();
}

const TInfoPanel& TPanel::KeepInfo(TDiskFacts facts) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Equal facts alone are not enough: a record that is no longer Current is followed by a new one.
  if (infos_.empty() || infos_.back().facts() != facts || !infos_.back().Current()) {
    infos_.emplace_back(std::move(facts));
  }
  return infos_.back();
}

const TInfoPanel* TPanel::LastInfo() {
  std::lock_guard<std::mutex> lock(mutex_);
  return infos_.empty() ? nullptr : &infos_.back();
}

const TChar* TPanel::KeepDestination(TString destination) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (destinations_.empty() || destinations_.back() != destination) {
    destinations_.push_back(std::move(destination));
  }
  return destinations_.back().c_str();
}

void TPanel::KeepEditSource(const std::string& path, TEditSource source) {
  std::lock_guard<std::mutex> lock(mutex_);
  edit_sources_[path] = std::move(source);
}

std::optional<TEditSource> TPanel::EditSource(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = edit_sources_.find(path);
  if (found == edit_sources_.end()) return std::nullopt;
  // A copy; the source stays, so the same path can be asked for again.
  return found->second;
}

void TPanel::KeepVerb(TPanelVerb verb) {
  std::lock_guard<std::mutex> lock(mutex_);
  verb_ = verb;
}

TPanelVerb TPanel::TakeVerb() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Read and cleared under one lock, so a verb is acted on once at most.
  return std::exchange(verb_, TPanelVerb::kNone);
}

HANDLE AddAnalysed(TString path) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  std::optional<std::uintptr_t> value = NextHandle();
  if (!value) return nullptr;
  analysed.emplace(*value, std::move(path));
  return HandleOf(*value);
}

// Works once for each handle: a second call, or a panel's handle, gives nothing.
std::optional<TString> TakeAnalysed(HANDLE handle) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  auto found = analysed.find(ValueOf(handle));
  if (found == analysed.end()) return std::nullopt;
  TString path = std::move(found->second);
  analysed.erase(found);
  return path;
}

HANDLE AddPanel(std::shared_ptr<TPanel> panel) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  std::optional<std::uintptr_t> value = NextHandle();
  if (!value) return nullptr;
  panels.emplace(*value, std::move(panel));
  return HandleOf(*value);
}

// The shared pointer keeps the panel alive for the caller even if RemovePanel drops it from the
// map meanwhile.
std::shared_ptr<TPanel> FindPanel(HANDLE handle) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  auto found = panels.find(ValueOf(handle));
  return found != panels.end() ? found->second : nullptr;
}

bool RemovePanel(HANDLE handle) {
  std::shared_ptr<TPanel> panel;  // declared first: the panel goes after the lock is released
  std::lock_guard<std::mutex> lock(registry_mutex);
  auto found = panels.find(ValueOf(handle));
  if (found == panels.end()) return false;
  panel = std::move(found->second);
  panels.erase(found);
  return true;
}

std::size_t LiveAnalysed() {
  std::lock_guard<std::mutex> lock(registry_mutex);
  return analysed.size();
}

std::size_t LivePanels() {
  std::lock_guard<std::mutex> lock(registry_mutex);
  return panels.size();
}

}  // namespace tolvan::far3
