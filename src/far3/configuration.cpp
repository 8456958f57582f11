// configuration: one table of the values in the host's settings, read and written through
// SettingsControl on a handle made for the call and freed at once.
#include "configuration.h"

#include <mutex>

#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

// Guards current alone. It is held just long enough to copy the value in or out, never during a
// call to the host.
std::mutex configuration_mutex;
TConfiguration current;

// One value of the configuration in the settings: its name, the largest number it takes,
// and how it is read from and written into a configuration.
struct TSetting {
  const TChar* name;
  // An upper bound for reading: a stored number above it is ignored. An enumerator added past the
  // one named in kSettings could be stored but would be dropped on the next read until this bound
  // is raised.
  std::uint64_t largest;
  std::uint64_t (*get)(const TConfiguration&);
  void (*set)(TConfiguration&, std::uint64_t);
};

constexpr TSetting kSettings[] = {
    {kSettingHostNames, static_cast<std::uint64_t>(THostNames::kPc64),
     [](const TConfiguration& c) { return static_cast<std::uint64_t>(c.host_names); },
     [](TConfiguration& c, std::uint64_t v) { c.host_names = static_cast<THostNames>(v); }},
    {kSettingCharacterSet, static_cast<std::uint64_t>(TCharacterSet::kLowerUpper),
     [](const TConfiguration& c) { return static_cast<std::uint64_t>(c.character_set); },
     [](TConfiguration& c, std::uint64_t v) { c.character_set = static_cast<TCharacterSet>(v); }},
    {kSettingAskBeforeDeleting, 1,
     [](const TConfiguration& c) { return std::uint64_t{c.ask_before_deleting}; },
     [](TConfiguration& c, std::uint64_t v) { c.ask_before_deleting = v != 0; }},
    {kSettingF3ShowsViews, 1,
     [](const TConfiguration& c) { return std::uint64_t{c.f3_shows_views}; },
     [](TConfiguration& c, std::uint64_t v) { c.f3_shows_views = v != 0; }},
};

// The plugin's key in the host's settings, open for one read or write.
class TSettingsHandle {
 public:
  // handle_ stays null when the host gives no SettingsControl or refuses the create, so open()
  // must be checked before Get or Set, which call control_ unchecked.
  TSettingsHandle() : control_(StartupInfo().SettingsControl) {
    if (control_ == nullptr) return;
    FarSettingsCreate create{sizeof(FarSettingsCreate), kPluginGuid, nullptr};
    if (control_(kInvalidHandle, SCTL_CREATE, PSL_ROAMING, &create) != 0) handle_ = create.Handle;
  }
  ~TSettingsHandle() {
    if (handle_ != nullptr) control_(handle_, SCTL_FREE, 0, nullptr);
  }
  // A copy would free the same handle a second time.
  TSettingsHandle(const TSettingsHandle&) = delete;
  TSettingsHandle& operator=(const TSettingsHandle&) = delete;

  bool open() const { return handle_ != nullptr; }

  // On failure value is left as the caller set it.
  bool Get(const TChar* name, std::uint64_t& value) const {
    FarSettingsItem item{sizeof(FarSettingsItem), 0, name, FST_QWORD, {}};
    if (control_(handle_, SCTL_GET, 0, &item) == 0) return false;
    value = item.Value.Number;
    return true;
  }

  bool Set(const TChar* name, std::uint64_t value) const {
    FarSettingsItem item{sizeof(FarSettingsItem), 0, name, FST_QWORD, {}};
    item.Value.Number = value;
    return control_(handle_, SCTL_SET, 0, &item) != 0;
  }

 private:
  static inline const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(std::intptr_t{-1});
  SettingsControlFn control_;
  HANDLE handle_ = nullptr;
};

}  // namespace

// Returns a copy, so a caller keeps one consistent set of choices even if another thread replaces
// current meanwhile.
TConfiguration CurrentConfiguration() {
  std::lock_guard<std::mutex> lock(configuration_mutex);
  return current;
}

void ReadConfiguration() {
  // Starts from the defaults, not from current, so a value that cannot be read goes back to its
  // default.
  TConfiguration read;
  const TSettingsHandle settings;
  if (settings.open()) {
    for (const TSetting& setting : kSettings) {
      std::uint64_t value = 0;
      // With kPc64 as 2, a stored HostNames of 3 is passed over and host_names stays kByType.
      if (settings.Get(setting.name, value) && value <= setting.largest) setting.set(read, value);
    }
  }
  std::lock_guard<std::mutex> lock(configuration_mutex);
  current = read;
}

bool KeepConfiguration(const TConfiguration& configuration) {
  bool stored = false;
  {
    // The inner block frees the handle before the lock is taken and before a caller reads the
    // settings back.
    const TSettingsHandle settings;
    if (settings.open()) {
      stored = true;
      for (const TSetting& setting : kSettings) {
        // Set stands before the && so that one refused value does not stop the later ones from
        // being written.
        stored = settings.Set(setting.name, setting.get(configuration)) && stored;
      }
    }
  }
  std::lock_guard<std::mutex> lock(configuration_mutex);
  current = configuration;
  // After false, current holds choices the settings may lack; EditConfiguration then skips
  // ReadConfiguration, which would overwrite them.
  return stored;
}

}  // namespace tolvan::far3
