// The host's dialogs for the tests: the callbacks, and the script they follow.
#include "dialog_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tolvan::far3::testing {

namespace {

std::string Utf8At(const TChar* text) { return Utf8(TextAt(text)); }

// The kind of call is settled first, then the items are split by place. With 5 items and
// buttons_number 2, item 0 is the title, items 1 and 2 are lines, and items 3 and 4 are buttons.
std::intptr_t TOLVAN_FAR3_WINAPI ScriptedMessage(const TGuid* plugin_id, const TGuid* id,
                                                 std::uint64_t flags, const TChar* help_topic,
                                                 const TChar* const* items,
                                                 std::size_t items_number,
                                                 std::intptr_t buttons_number) {
  TDialogCall call;
  call.plugin_id = plugin_id != nullptr ? *plugin_id : TGuid{};
  call.id = id != nullptr ? *id : TGuid{};
  call.flags = flags;
  call.help_topic = Utf8At(help_topic);
  // A message without buttons is drawn and left standing: a progress message.
  const bool progress = buttons_number == 0 && (flags & 0xF0000u) == 0;
  // The title, the lines, and the last buttons_number items the buttons.
  EXPECT_GE(items_number, 2u) << "a title and at least one more item";
  // A call with no buttons counted but a flag set inside the mask above is not progress, so it
  // fails here: a dialog that waits must list its own buttons.
  if (!progress) {
    EXPECT_GE(buttons_number, 1);
  }
  EXPECT_LT(static_cast<std::size_t>(buttons_number), items_number);
  // The expectations above do not stop the function, so the count is capped. At most items_number
  // - 1 leaves item 0 as the title and keeps items_number - buttons from wrapping, even when a
  // negative buttons_number has become a huge value in the cast.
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
  // Progress takes no answer from the script and goes to progress_ instead of calls_, so it
  // neither shifts the answers meant for later dialogs nor shows up in Titles().
  if (progress) {
    TProgressCall shown;
    shown.message = std::move(call);
    TScriptedDialogs::current->OnProgress(std::move(shown));
    return 0;
  }
  return TScriptedDialogs::current->OnMessage(std::move(call));
}

// Shared by the screen and taskbar callbacks. Without a script it marks the test failed, but the
// callback still returns its usual value to the plugin.
void Record(TProgressCall call) {
  if (TScriptedDialogs::current == nullptr) {
    ADD_FAILURE() << "a progress call with no script";
    return;
  }
  TScriptedDialogs::current->OnProgress(std::move(call));
}

HANDLE TOLVAN_FAR3_WINAPI ScriptedSaveScreen(std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                                             std::intptr_t y2) {
  // Static, so the handles keep counting across scripts: no two saves in a run share one, and a
  // test can match a restore to its save.
  static std::uintptr_t screens = 0;
  TProgressCall call;
  call.kind = TProgressCall::TKind::kSaveScreen;
  call.area[0] = x1;
  call.area[1] = y1;
  call.area[2] = x2;
  call.area[3] = y2;
  call.screen = reinterpret_cast<HANDLE>(0x5C000 + ++screens);
  // Read out before call is moved into Record, because the plugin must get the same handle that is
  // recorded.
  const HANDLE screen = call.screen;
  Record(std::move(call));
  return screen;
}

// The handle is not checked against the saved ones here; a test compares the two entries in
// progress().
void TOLVAN_FAR3_WINAPI ScriptedRestoreScreen(HANDLE screen) {
  TProgressCall call;
  call.kind = TProgressCall::TKind::kRestoreScreen;
  call.screen = screen;
  Record(std::move(call));
}

// Each command is recorded and answered with 1. One that is neither state nor value, or a value
// without its record, is kept as kOtherControl with the command number in state.
std::intptr_t TOLVAN_FAR3_WINAPI ScriptedAdvControl(const TGuid* plugin_id, std::int32_t command,
                                                    std::intptr_t param1, void* param2) {
  TProgressCall call;
  call.plugin_id = plugin_id != nullptr ? *plugin_id : TGuid{};
  if (command == ACTL_SETPROGRESSSTATE) {
    call.kind = TProgressCall::TKind::kState;
    call.state = param1;
    EXPECT_EQ(param2, nullptr);
  } else if (command == ACTL_SETPROGRESSVALUE && param2 != nullptr) {
    const auto* value = static_cast<const ProgressValue*>(param2);
    call.kind = TProgressCall::TKind::kValue;
    call.value_size = value->StructSize;
    call.completed = value->Completed;
    call.total = value->Total;
  } else {
    call.kind = TProgressCall::TKind::kOtherControl;
    call.state = command;
  }
  Record(std::move(call));
  return 1;
}

// The root a path keeps: a drive, a share, or the one separator of a POSIX path.
std::size_t RootLength(const TText& path) {
  auto separator = [](TChar c) { return c == TChar('\\') || c == TChar('/'); };
  if (path.size() >= 3 && path[1] == TChar(':') && separator(path[2])) return 3;
  // The root of a share runs through the second separator after the leading pair: in
  // "\\server\share\x" those are at 8 and 14, so the length is 15. A share with no such separator
  // is root as a whole.
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
    std::size_t seen = 0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      if (separator(path[i]) && ++seen == 2) return i + 1;
    }
    return path.size();
  }
  // A relative path, or a drive with no separator after it such as "C:x", has no root to keep.
  return !path.empty() && separator(path[0]) ? 1 : 0;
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
  call.help_topic = Utf8At(help_topic);
  call.title = Utf8At(title);
  call.lines.push_back(Utf8At(sub_title));
  call.history = Utf8At(history_name);
  call.source = Utf8At(src_text);
  call.dest_size = dest_size;
  // Answered like Esc, with dest_text left as it was.
  if (TScriptedDialogs::current == nullptr) {
    ADD_FAILURE() << "InputBox with no script";
    return 0;
  }
  return TScriptedDialogs::current->OnInputBox(std::move(call), dest_text, dest_size);
}

}  // namespace

// The callbacks are plain functions with no argument to carry an object, so they find the living
// script through this pointer. The constructor sets it and the destructor clears it.
TScriptedDialogs* TScriptedDialogs::current = nullptr;

// Works in place. A path that is too long comes out at exactly max_length units, so the result
// fits in the room the text already had. "C:\games\disk.d64" (17) with a limit of 12 keeps the
// root (3), the dots (3) and the last 6: "C:\...sk.d64".
TChar* TOLVAN_FAR3_WINAPI TruncatePath(TChar* text, std::intptr_t max_length) {
  if (text == nullptr || max_length < 0) return text;
  // A copy, since text is overwritten below while the full path is still needed for the record.
  const TText path = TextAt(text);
  const auto max = static_cast<std::size_t>(max_length);
  TText shortened = path;
  if (path.size() > max) {
    const TText dots = Text("...");
    const std::size_t root = RootLength(path);
    // Strictly less, so at least one unit of the end remains after the root and dots. With root 3
    // and limit 6 this fails, and the next case gives the dots and the last 3 units.
    if (root + dots.size() < max) {
      shortened =
          path.substr(0, root) + dots + path.substr(path.size() - (max - root - dots.size()));
    } else if (max > dots.size()) {
      shortened = dots + path.substr(path.size() - (max - dots.size()));
    } else {
      shortened = path.substr(0, max);
    }
  }
  std::copy(shortened.begin(), shortened.end(), text);
  text[shortened.size()] = 0;
  // Calls that shortened nothing are recorded too, with path and shortened equal. Unlike the
  // dialogs, a call without a script is no failure.
  if (TScriptedDialogs::current != nullptr) {
    TScriptedDialogs::current->OnTruncation({Utf8(path), max_length, Utf8(shortened)});
  }
  return text;
}

// FCTL_GETCURRENTPANELITEM as the host's: the size the record and its name need, and
// both copied into get's room when it is large enough.
std::intptr_t CopyCurrentItem(const THostItem& current, FarGetPluginPanelItem* get) {
  const std::size_t needed = sizeof(PluginPanelItem) + (current.name.size() + 1) * sizeof(TChar);
  // Nothing is written in this case. The return value is the same size as after a copy, so the
  // caller has to compare it with the Size it passed.
  if (get == nullptr || get->Item == nullptr || get->Size < needed) {
    return static_cast<std::intptr_t>(needed);
  }
  // The name sits right behind the record in the caller's buffer, and FileName points at it, so it
  // lives as long as that buffer.
  auto* name = reinterpret_cast<TChar*>(get->Item + 1);
  std::copy(current.name.begin(), current.name.end(), name);
  name[current.name.size()] = 0;
  *get->Item = PluginPanelItem{};
  get->Item->FileName = name;
  get->Item->FileSize = current.size;
  get->Item->FileAttributes = current.attributes;
  get->Item->UserData = current.user_data;
  get->Item->Flags = current.flags;
  return static_cast<std::intptr_t>(needed);
}

// PanelControl as the host's for the two panels the script sets (FCTL_GETPANELINFO of the
// other panel, FCTL_GETCURRENTPANELITEM of the active one, FCTL_UPDATEPANEL kept), and
// FCTL_GETPANELDIRECTORY: the bytes needed for the record and its strings, which follow it
// in param2 when param1 leaves room for them.
std::intptr_t TOLVAN_FAR3_WINAPI ScriptedPanelControl(HANDLE panel, std::int32_t command,
                                                      std::intptr_t param1, void* param2) {
  TScriptedDialogs* script = TScriptedDialogs::current;
  if (script != nullptr && command == FCTL_UPDATEPANEL) {
    script->OnUpdate(panel);
    return 1;
  }
  if (script != nullptr && command == FCTL_REDRAWPANEL) return 1;
  if (script != nullptr && command == FCTL_GETPANELINFO && panel == PANEL_PASSIVE &&
      param2 != nullptr) {
    auto* info = static_cast<PanelInfo*>(param2);
    EXPECT_EQ(info->StructSize, sizeof(PanelInfo));
    info->PluginHandle = script->passive_plugin_panel();
    return 1;
  }
  // With no current item set, the request falls through to the last test and gets 0.
  if (script != nullptr && command == FCTL_GETCURRENTPANELITEM && panel == PANEL_ACTIVE &&
      script->current_item()) {
    return CopyCurrentItem(*script->current_item(), static_cast<FarGetPluginPanelItem*>(param2));
  }
  if (panel != PANEL_ACTIVE || command != FCTL_GETPANELDIRECTORY || script == nullptr ||
      (script->panel_folder().empty() && script->panel_file().empty())) {
    return 0;
  }
  // With a plugin file set, the folder is reported as empty even if one was given. The conditional
  // yields a temporary, which the reference keeps alive to the end of the function.
  const TText& name = script->panel_file().empty() ? script->panel_folder() : TText();
  const TText& file = script->panel_file();
  // Three strings with their terminators: the name, an empty Param and the file. For "C:\a" and no
  // file that is 5 + 1 + 1 = 7 units, and the put calls below must write exactly as many.
  const std::size_t needed =
      sizeof(FarPanelDirectory) + (name.size() + 1 + 1 + file.size() + 1) * sizeof(TChar);
  if (param2 == nullptr || static_cast<std::size_t>(param1) < needed) {
    return static_cast<std::intptr_t>(needed);
  }
  auto* directory = static_cast<FarPanelDirectory*>(param2);
  EXPECT_EQ(directory->StructSize, sizeof(FarPanelDirectory));
  auto* text = reinterpret_cast<TChar*>(directory + 1);
  // Copies one string, ends it and moves text past the terminator, so successive calls lay the
  // strings end to end. Returns where the string starts.
  auto put = [&text](const TText& value) {
    const TChar* start = text;
    std::copy(value.begin(), value.end(), text);
    text += value.size();
    *text++ = 0;
    return start;
  };
  directory->Name = put(name);
  directory->Param = put(TText());
  directory->PluginId = TGuid{};
  // A folder panel keeps the all-zero id; a nonzero one tells the plugin that another plugin's
  // panel is active.
  if (!file.empty()) directory->PluginId.Data1 = 0x1234;
  directory->File = put(file);
  return static_cast<std::intptr_t>(needed);
}

bool SameGuid(const TGuid& a, const TGuid& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void GiveStartup(const TFar3Exports& exports, MessageFn message, InputBoxFn input_box,
                 std::size_t struct_size, bool screen_functions) {
  // Both records are locals and startup.FSF points at this one, so the pointers are good only
  // until set_startup_info returns. Functions not given stay null.
  FarStandardFunctions functions{};
  functions.StructSize = sizeof functions;
  PluginStartupInfo startup{};
  // Only the stated size shrinks; the record behind it is whole. A test can thus play a host whose
  // record is shorter.
  startup.StructSize = struct_size;
  startup.Message = message;
  startup.InputBox = input_box;
  startup.FSF = &functions;
  startup.PanelControl = &ScriptedPanelControl;
  if (screen_functions) {
    functions.TruncPathStr = &TruncatePath;
    startup.SaveScreen = &ScriptedSaveScreen;
    startup.RestoreScreen = &ScriptedRestoreScreen;
    startup.AdvControl = &ScriptedAdvControl;
  }
  exports.set_startup_info(&startup);
}

TScriptedDialogs::TScriptedDialogs(const TFar3Exports& exports, TGiven given,
                                   std::size_t struct_size)
    : exports_(exports) {
  EXPECT_EQ(current, nullptr) << "one script at a time";
  // Set before the plugin gets the callbacks, so that one made during startup already finds its
  // script. The destructor goes the other way: it takes the functions back, then clears this.
  current = this;
  GiveStartup(exports_, given != TGiven::kInputBoxOnly ? &ScriptedMessage : nullptr,
              given != TGiven::kMessageOnly ? &ScriptedInputBox : nullptr, struct_size,
              given != TGiven::kDialogsOnly);
}

TScriptedDialogs::~TScriptedDialogs() {
  GiveStartup(exports_, nullptr, nullptr);
  current = nullptr;
  // An answer left over means that a dialog the test counted on never came.
  EXPECT_TRUE(script_.empty()) << script_.size() << " answers never asked for";
}

// Replaces answers still waiting instead of adding to them.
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

// Takes the next answer, or gives nullopt when none is left, which the callers treat as Enter. An
// answer of the wrong kind fails the test but is still used up and returned: Accept() met by a
// Message presses button 1.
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
  // Copied first, because call is moved into calls_ before the offered text is needed.
  const std::string source = call.source;
  calls_.push_back(std::move(call));
  const std::optional<TDialogAnswer> answer = Next(true);
  // Esc leaves dest untouched. A script that has run out is not Esc: it goes on and accepts the
  // offered text.
  if (answer && answer->button == 0) return 0;
  const TText typed = Text(answer && answer->typed ? *answer->typed : source);
  // As the host does: at most dest_size units, the terminator included.
  if (dest_size == 0) return 0;
  // Longer text is cut without a failure: "games" with dest_size 4 gives "gam" and the terminator.
  const std::size_t n = std::min(typed.size(), dest_size - 1);
  std::copy(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(n), dest);
  dest[n] = 0;
  return 1;
}

}  // namespace tolvan::far3::testing
