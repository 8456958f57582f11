// The host's dialogs for the tests: Message and InputBox handed to the plugin through
// SetStartupInfoW, each call written down as the user would see it and answered as the
// test's script says.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "far3_host.h"

namespace tolvan::far3::testing {

// One call, its text as UTF-8.
struct TDialogCall {
  bool input_box = false;  // else Message
  TGuid plugin_id{};
  TGuid id{};
  std::uint64_t flags = 0;
  std::string help_topic;  // the help topic named, if any
  std::string title;
  std::vector<std::string> lines;    // Message: the text lines; InputBox: the subtitle
  std::vector<std::string> buttons;  // Message only
  // InputBox only.
  std::string history;
  std::string source;
  std::size_t dest_size = 0;
};

// An answer: for Message the index of the button pressed (-1 for Esc); for InputBox Enter
// on the text offered or on a text typed, or Esc.
struct TDialogAnswer {
  static TDialogAnswer Button(std::intptr_t index) { return {false, index, std::nullopt}; }
  static TDialogAnswer Esc() { return {false, -1, std::nullopt}; }
  static TDialogAnswer Accept() { return {true, 1, std::nullopt}; }
  static TDialogAnswer Typed(std::string text) { return {true, 1, std::move(text)}; }
  static TDialogAnswer EscInput() { return {true, 0, std::nullopt}; }

  bool input_box = false;
  std::intptr_t button = 0;  // InputBox: 0 for Esc
  std::optional<std::string> typed;
};

// A call the plugin made while it showed a copy's progress, in order: a progress message
// (a Message without buttons), the screen saved or put back, the taskbar's state or value.
struct TProgressCall {
  enum class TKind { kMessage, kSaveScreen, kRestoreScreen, kState, kValue, kOtherControl };
  TKind kind = TKind::kMessage;
  TDialogCall message;                     // kMessage
  std::intptr_t area[4] = {0, 0, 0, 0};    // kSaveScreen: X1, Y1, X2, Y2
  HANDLE screen = nullptr;                 // kSaveScreen: the handle given; kRestoreScreen
  TGuid plugin_id{};                       // AdvControl: the id passed
  std::intptr_t state = 0;                 // kState: TBPS_*; kOtherControl: the command
  std::uint64_t completed = 0, total = 0;  // kValue
  std::size_t value_size = 0;              // kValue: the record's StructSize
};

// A path the plugin had shortened through TruncPathStr.
struct TTruncation {
  std::string path;
  std::intptr_t max_length = 0;
  std::string shortened;
};

// TruncPathStr as the host's: text longer than max_length becomes its root ("C:",
// "\server\share", "/"), "..." and as much of its end as fits; without room for the root,
// "..." and the end. Gives text.
TChar* TOLVAN_FAR3_WINAPI TruncatePath(TChar* text, std::intptr_t max_length);

// Which of the two functions the startup record holds. kDialogsOnly: both, but no screen,
// taskbar or TruncPathStr functions, which the others all give.
enum class TGiven { kBoth, kMessageOnly, kInputBoxOnly, kDialogsOnly };

// While one lives, the plugin gets its Message and InputBox; at its end the plugin gets a
// startup record with neither again. One at a time.
class TScriptedDialogs {
 public:
  // Hands the plugin a startup record, struct_size bytes of it, with the given functions.
  explicit TScriptedDialogs(const TFar3Exports& exports, TGiven given = TGiven::kBoth,
                            std::size_t struct_size = sizeof(PluginStartupInfo));
  ~TScriptedDialogs();
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  // The answers for the calls to come, in order. A call with none left is answered as
  // Enter would: the first button, or the text offered.
  void Script(std::vector<TDialogAnswer> answers);
  const std::vector<TDialogCall>& calls() const { return calls_; }
  // The calls made so far, each "Message TITLE" or "InputBox TITLE", for a quick check.
  std::vector<std::string> Titles() const;
  void Clear() {
    calls_.clear();
    progress_.clear();
    truncations_.clear();
    updated_.clear();
  }
  // The active panel as FCTL_GETPANELDIRECTORY tells it from now on: a file panel's
  // folder, or (with plugin_file) a plugin panel on that file; nothing told for an empty
  // folder and no file.
  void SetActivePanel(std::string folder, std::string plugin_file = {}) {
    panel_folder_ = Text(folder);
    panel_file_ = Text(plugin_file);
  }
  const TText& panel_folder() const { return panel_folder_; }
  const TText& panel_file() const { return panel_file_; }
  // The two panels as FCTL_GETPANELINFO and FCTL_GETCURRENTPANELITEM tell them from now on:
  // the other panel a plugin's panel with that handle (null: a folder panel), the item
  // under the active panel's cursor (none: nothing told).
  void SetPanels(HANDLE passive_plugin_panel, std::optional<THostItem> current_item) {
    passive_plugin_panel_ = passive_plugin_panel;
    current_ = std::move(current_item);
  }
  HANDLE passive_plugin_panel() const { return passive_plugin_panel_; }
  const std::optional<THostItem>& current_item() const { return current_; }
  // The panels the plugin had read again (FCTL_UPDATEPANEL), in order.
  const std::vector<HANDLE>& updated() const { return updated_; }
  void OnUpdate(HANDLE panel) { updated_.push_back(panel); }
  // What the plugin did to show progress, and the paths it had shortened.
  const std::vector<TProgressCall>& progress() const { return progress_; }
  const std::vector<TTruncation>& truncations() const { return truncations_; }

  // For the callbacks.
  static TScriptedDialogs* current;
  std::intptr_t OnMessage(TDialogCall call);
  std::intptr_t OnInputBox(TDialogCall call, TChar* dest, std::size_t dest_size);
  void OnProgress(TProgressCall call) { progress_.push_back(std::move(call)); }
  void OnTruncation(TTruncation truncation) { truncations_.push_back(std::move(truncation)); }

 private:
  std::optional<TDialogAnswer> Next(bool input_box);

  TFar3Exports exports_;
  std::deque<TDialogAnswer> script_;
  std::vector<TDialogCall> calls_;
  std::vector<TProgressCall> progress_;
  std::vector<TTruncation> truncations_;
  TText panel_folder_;
  TText panel_file_;
  HANDLE passive_plugin_panel_ = nullptr;
  std::optional<THostItem> current_;
  std::vector<HANDLE> updated_;
};

// A startup record as a host gives it: whole or only StructSize bytes of it, with the
// given functions, and with the screen, taskbar and TruncPathStr functions that record
// into the current script where screen_functions; hands it to the plugin.
void GiveStartup(const TFar3Exports& exports, MessageFn message, InputBoxFn input_box,
                 std::size_t struct_size = sizeof(PluginStartupInfo),
                 bool screen_functions = false);

bool SameGuid(const TGuid& a, const TGuid& b);

}  // namespace tolvan::far3::testing
