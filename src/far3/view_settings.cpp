// view_settings: one copy for the process, guarded: the host may call in from two threads.
#include "view_settings.h"

#include <mutex>

namespace tolvan::far3 {
namespace {

std::mutex settings_mutex;
TViewSettings settings;

}  // namespace

TViewSettings ViewSettings() {
  std::lock_guard<std::mutex> lock(settings_mutex);
  return settings;
}

void SetViewSettings(const TViewSettings& new_settings) {
  std::lock_guard<std::mutex> lock(settings_mutex);
  settings = new_settings;
}

}  // namespace tolvan::far3
