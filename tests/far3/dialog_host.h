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
  bool help_topic = false;  // whether a help topic was named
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

// Which of the two functions the startup record holds.
enum class TGiven { kBoth, kMessageOnly, kInputBoxOnly };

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
  void Clear() { calls_.clear(); }

  // For the callbacks.
  static TScriptedDialogs* current;
  std::intptr_t OnMessage(TDialogCall call);
  std::intptr_t OnInputBox(TDialogCall call, TChar* dest, std::size_t dest_size);

 private:
  std::optional<TDialogAnswer> Next(bool input_box);

  TFar3Exports exports_;
  std::deque<TDialogAnswer> script_;
  std::vector<TDialogCall> calls_;
};

// A startup record as a host gives it: whole or only StructSize bytes of it, with the
// given functions; hands it to the plugin.
void GiveStartup(const TFar3Exports& exports, MessageFn message, InputBoxFn input_box,
                 std::size_t struct_size = sizeof(PluginStartupInfo));

bool SameGuid(const TGuid& a, const TGuid& b);

}  // namespace tolvan::far3::testing
