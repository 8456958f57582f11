// The host's settings and dialog calls for the tests: a store of numbers that outlives the
// plugin's handles (as the host's database outlives a restart), and a dialog that records
// what the plugin shows and is answered as the test says.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "far3_host.h"

namespace tolvan::far3::testing {

// One item of a dialog as the plugin handed it over.
struct TShownItem {
  std::int32_t type = 0;
  std::intptr_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string text;
  bool checked = false;
  std::uint64_t flags = 0;
};

struct TShownDialog {
  TGuid plugin_id{};
  TGuid id{};
  std::string help_topic;
  std::intptr_t width = 0, height = 0;
  std::vector<TShownItem> items;
};

// How the user answers the next dialog: the radio buttons to choose and the check boxes to
// flip, by their texts, then the button pressed by its text (empty: Esc).
struct TDialogScript {
  std::vector<std::string> choose;
  std::string press;
};

// While one lives, the record the plugin keeps also holds SettingsControl and the dialog
// calls; at its end the plugin gets its record without them again (and so the defaults).
class THostSettings {
 public:
  explicit THostSettings(const TFar3Exports& exports);
  ~THostSettings();
  THostSettings(const THostSettings&) = delete;
  THostSettings& operator=(const THostSettings&) = delete;

  // The store, each value by its name in UTF-8.
  std::map<std::string, std::uint64_t>& values() { return values_; }
  // SetStartupInfoW once more with the same store, as when the host starts again.
  void Restart();

  void Script(TDialogScript script) { script_ = std::move(script); }
  const std::vector<TShownDialog>& dialogs() const { return dialogs_; }
  // Handles the plugin holds open: none after each call.
  int open_handles() const { return open_handles_; }

  // For the callbacks.
  static THostSettings* current;
  std::map<std::string, std::uint64_t> values_;
  TDialogScript script_;
  std::vector<TShownDialog> dialogs_;
  std::vector<TShownItem> running_;  // the dialog being shown, after the answer
  int open_handles_ = 0;

 private:
  void Give(bool with_settings);

  TFar3Exports exports_;
};

}  // namespace tolvan::far3::testing
