// copy_progress: the message's lines made only when one is drawn, so that a file costs a
// look at the clock and at the console's input.
#include "copy_progress.h"

#include <algorithm>
#include <string>

#include "host_text.h"
#include "messages.h"
#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

TString Number(std::uint64_t n) { return HostFromAscii(std::to_string(n)); }

// "█████░░░…  37%": the part done of the whole, a bar and its percent.
TString Bar(std::uint64_t done, std::uint64_t whole) {
  // With nothing to count, 0 of 0 becomes 1 of 1, which gives a full bar and 100% and keeps the
  // division away from zero. Capping part at whole holds filled at kBarWidth or less; otherwise
  // the unsigned kBarWidth - filled below would wrap.
  const std::uint64_t part = whole == 0 ? 1 : std::min(done, whole);
  const std::uint64_t of = whole == 0 ? 1 : whole;
  // In long double: the byte counts of any copy are far below its exact range.
  const auto filled = static_cast<std::size_t>(static_cast<long double>(part) * kBarWidth /
                                               static_cast<long double>(of));
  // Both casts cut the fraction off, so a full bar and 100% appear only when part reaches whole:
  // 999 of 1000 gives 39 blocks and 99%.
  const auto percent =
      static_cast<unsigned>(static_cast<long double>(part) * 100 / static_cast<long double>(of));
  TString bar(filled, kBarDone);
  bar.append(kBarWidth - filled, kBarToDo);
  TString number = Number(percent);
  bar.append(4 - number.size(), TChar(' '));
  return bar + number + TChar('%');
}

}  // namespace

// Members are initialised in the order the class declares them, so clock_ must stay declared
// before start_, which reads it.
TCopyProgress::TCopyProgress(const TDialogs& dialogs, std::size_t files, std::uint64_t bytes)
    : dialogs_(dialogs),
      console_(Console()),
      clock_(Clock()),
      files_(files),
      bytes_(bytes),
      start_(clock_.Milliseconds()) {
  const PluginStartupInfo startup = StartupInfo();
  save_screen_ = startup.SaveScreen;
  restore_screen_ = startup.RestoreScreen;
  adv_control_ = startup.AdvControl;
}

TCopyProgress::~TCopyProgress() {
  if (!shown_) return;
  if (screen_ != nullptr && restore_screen_ != nullptr) restore_screen_(screen_);
  if (adv_control_ != nullptr) {
    adv_control_(&kPluginGuid, ACTL_SETPROGRESSSTATE, TBPS_NOPROGRESS, nullptr);
  }
}

bool TCopyProgress::StopWanted() { return console_.TakeEsc() && dialogs_.AskStop(); }

void TCopyProgress::Writing(const std::string& target) {
  const std::uint64_t now = clock_.Milliseconds();
  // The first message waits from the start of the copy, later ones from the last drawing: started
  // at 1000, a file at 1499 draws nothing and one at 1500 does, then the next drawing comes at
  // 1650 or later.
  if (!shown_ ? now - start_ < kProgressDelayMs : now - drawn_at_ < kRedrawMs) return;
  drawn_at_ = now;
  Draw(target);
}

void TCopyProgress::Done(std::uint64_t size) {
  ++files_done_;
  bytes_done_ += size;
}

void TCopyProgress::Finished() {
  // Done only counts, so without this the taskbar would stay at the value of the last drawing.
  if (shown_) SetValue();
}

void TCopyProgress::Draw(const std::string& target) {
  const bool redraw = shown_;
  if (!shown_) {
    shown_ = true;
    // Saved before ShowProgress runs, or the message itself would be part of the screen that the
    // destructor puts back.
    if (save_screen_ != nullptr) screen_ = save_screen_(0, 0, -1, -1);
    if (adv_control_ != nullptr) {
      adv_control_(&kPluginGuid, ACTL_SETPROGRESSSTATE, TBPS_NORMAL, nullptr);
    }
  }
  // The file being written is one past those done; the cap keeps the count from passing the total.
  const std::size_t file = std::min(files_done_ + 1, files_);
  const TString count = Format(TMsg::kProgressFile, {Number(file), Number(files_)});
  const TString path = dialogs_.Shortened(HostFromUtf8(target));
  const TString bytes = Format(TMsg::kProgressBytes, {Number(bytes_done_), Number(bytes_)});
  // Without bytes to count, the files count.
  const TString bar = bytes_ != 0 ? Bar(bytes_done_, bytes_) : Bar(files_done_, files_);
  dialogs_.ShowProgress({count, path, bytes, bar}, redraw);
  SetValue();
}

void TCopyProgress::SetValue() {
  if (adv_control_ == nullptr) return;
  ProgressValue value{sizeof(ProgressValue),
                      bytes_ != 0 ? std::min(bytes_done_, bytes_) : files_done_,
                      bytes_ != 0 ? bytes_ : files_};
  adv_control_(&kPluginGuid, ACTL_SETPROGRESSVALUE, 0, &value);
}

}  // namespace tolvan::far3
