// copy_progress: what a copy with a user shows while it runs, and the user's Esc. A copy
// that is still running after kProgressDelayMs shows a progress message (the file's count,
// the file being written, the bytes) and the taskbar's progress, redrawn at most every
// kRedrawMs; between files an Esc asks whether to stop. The screen is saved before the
// first message and put back when the copy ends, however it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console.h"
#include "dialogs.h"
#include "far3_plugin.h"

namespace tolvan::far3 {

inline constexpr std::uint64_t kProgressDelayMs = 500;
inline constexpr std::uint64_t kRedrawMs = 150;
// The bar's width in characters, and its two halves.
inline constexpr std::size_t kBarWidth = 40;
inline constexpr TChar kBarDone = TChar(0x2588);  // full block
inline constexpr TChar kBarToDo = TChar(0x2591);  // light shade

class TCopyProgress {
 public:
  // A copy of files files, bytes bytes together as listed, asking through dialogs. The
  // host's screen and taskbar functions that are missing are left out.
  TCopyProgress(const TDialogs& dialogs, std::size_t files, std::uint64_t bytes);
  ~TCopyProgress();
  TCopyProgress(const TCopyProgress&) = delete;
  TCopyProgress& operator=(const TCopyProgress&) = delete;

  // Between two files: whether the user pressed Esc and then chose to stop.
  bool StopWanted();
  // The next file is written at target (UTF-8).
  void Writing(const std::string& target);
  // A file is done with, copied or not, size bytes as listed.
  void Done(std::uint64_t size);
  // Every file is done with: the taskbar shows the whole.
  void Finished();

 private:
  void Draw(const std::string& target);
  void SetValue();

  const TDialogs& dialogs_;
  SaveScreenFn save_screen_;
  RestoreScreenFn restore_screen_;
  AdvControlFn adv_control_;
  TConsole& console_;
  TProgressClock& clock_;
  const std::size_t files_;
  const std::uint64_t bytes_;
  std::size_t files_done_ = 0;
  std::uint64_t bytes_done_ = 0;
  const std::uint64_t start_;
  std::uint64_t drawn_at_ = 0;
  bool shown_ = false;
  HANDLE screen_ = nullptr;
};

}  // namespace tolvan::far3
