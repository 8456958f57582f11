// The host's dialogs for the tests: the callbacks, and the script they follow.
#include "dialog_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tolvan::far3::testing {

namespace {

std::string Utf8At(const TChar* text) { return Utf8(TextAt(text)); }

std::intptr_t TOLVAN_FAR3_WINAPI ScriptedMessage(const TGuid* plugin_id, const TGuid* id,
                                                 std::uint64_t flags, const TChar* help_topic,
                                                 const TChar* const* items,
                                                 std::size_t items_number,
                                                 std::intptr_t buttons_number) {
  TDialogCall call;
  call.plugin_id = plugin_id != nullptr ? *plugin_id : TGuid{};
  call.id = id != nullptr ? *id : TGuid{};
  call.flags = flags;
  call.help_topic = help_topic != nullptr && *help_topic != 0;
  // The title, the lines, and the last buttons_number items the buttons.
  EXPECT_GE(items_number, 2u) << "a title and at least one more item";
  EXPECT_GE(buttons_number, 1);
  EXPECT_LT(static_cast<std::size_t>(buttons_number), items_number);
  const std::size_t buttons =
      std::min(items_number > 0 ? items_number - 1 : 0, static_cast<std::size_t>(buttons_number));
  for (std::size_t i = 0; i < items_number; ++i) {
    const std::string text = Utf8At(items[i]);
    if (i == 0) {
      call.title = text;
    } else if (i < items_number - buttons) {
      call.lines.push_back(text);
    } else {
      call.buttons.push_back(text);
    }
  }
  if (TScriptedDialogs::current == nullptr) {
    ADD_FAILURE() << "Message with no script";
    return -1;
  }
  return TScriptedDialogs::current->OnMessage(std::move(call));
}

std::intptr_t TOLVAN_FAR3_WINAPI ScriptedInputBox(const TGuid* plugin_id, const TGuid* id,
                                                  const TChar* title, const TChar* sub_title,
                                                  const TChar* history_name, const TChar* src_text,
                                                  TChar* dest_text, std::size_t dest_size,
                                                  const TChar* help_topic, std::uint64_t flags) {
  TDialogCall call;
  call.input_box = true;
  call.plugin_id = plugin_id != nullptr ? *plugin_id : TGuid{};
  call.id = id != nullptr ? *id : TGuid{};
  call.flags = flags;
  call.help_topic = help_topic != nullptr && *help_topic != 0;
  call.title = Utf8At(title);
  call.lines.push_back(Utf8At(sub_title));
  call.history = Utf8At(history_name);
  call.source = Utf8At(src_text);
  call.dest_size = dest_size;
  if (TScriptedDialogs::current == nullptr) {
    ADD_FAILURE() << "InputBox with no script";
    return 0;
  }
  return TScriptedDialogs::current->OnInputBox(std::move(call), dest_text, dest_size);
}

}  // namespace

TScriptedDialogs* TScriptedDialogs::current = nullptr;

bool SameGuid(const TGuid& a, const TGuid& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void GiveStartup(const TFar3Exports& exports, MessageFn message, InputBoxFn input_box,
                 std::size_t struct_size) {
  FarStandardFunctions functions{};
  functions.StructSize = sizeof functions;
  PluginStartupInfo startup{};
  startup.StructSize = struct_size;
  startup.Message = message;
  startup.InputBox = input_box;
  startup.FSF = &functions;
  exports.set_startup_info(&startup);
}

TScriptedDialogs::TScriptedDialogs(const TFar3Exports& exports, TGiven given,
                                   std::size_t struct_size)
    : exports_(exports) {
  EXPECT_EQ(current, nullptr) << "one script at a time";
  current = this;
  GiveStartup(exports_, given != TGiven::kInputBoxOnly ? &ScriptedMessage : nullptr,
              given != TGiven::kMessageOnly ? &ScriptedInputBox : nullptr, struct_size);
}

TScriptedDialogs::~TScriptedDialogs() {
  GiveStartup(exports_, nullptr, nullptr);
  current = nullptr;
  EXPECT_TRUE(script_.empty()) << script_.size() << " answers never asked for";
}

void TScriptedDialogs::Script(std::vector<TDialogAnswer> answers) {
  script_.assign(answers.begin(), answers.end());
}

std::vector<std::string> TScriptedDialogs::Titles() const {
  std::vector<std::string> titles;
  for (const TDialogCall& call : calls_) {
    titles.push_back((call.input_box ? "InputBox " : "Message ") + call.title);
  }
  return titles;
}

std::optional<TDialogAnswer> TScriptedDialogs::Next(bool input_box) {
  if (script_.empty()) return std::nullopt;
  TDialogAnswer answer = script_.front();
  script_.pop_front();
  EXPECT_EQ(answer.input_box, input_box)
      << "the script answers " << (answer.input_box ? "an InputBox" : "a Message") << " here";
  return answer;
}

std::intptr_t TScriptedDialogs::OnMessage(TDialogCall call) {
  calls_.push_back(std::move(call));
  const std::optional<TDialogAnswer> answer = Next(false);
  return answer ? answer->button : 0;
}

std::intptr_t TScriptedDialogs::OnInputBox(TDialogCall call, TChar* dest, std::size_t dest_size) {
  const std::string source = call.source;
  calls_.push_back(std::move(call));
  const std::optional<TDialogAnswer> answer = Next(true);
  if (answer && answer->button == 0) return 0;
  const TText typed = Text(answer && answer->typed ? *answer->typed : source);
  // As the host does: at most dest_size units, the terminator included.
  if (dest_size == 0) return 0;
  const std::size_t n = std::min(typed.size(), dest_size - 1);
  std::copy(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(n), dest);
  dest[n] = 0;
  return 1;
}

}  // namespace tolvan::far3::testing
