// dialogs: each dialog's lines and buttons, laid out for the host's Message and InputBox.
#include "dialogs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "disk_image.h"
#include "file_layer.h"
#include "help_topics.h"
#include "image_change.h"
#include "image_editor.h"
#include "image_location.h"
#include "plugin_identity.h"
#include "startup_info.h"
#include "uaccess.h"

namespace tolvan::far3 {
namespace {

// Room for the longest path Windows takes, with its terminator.
constexpr std::size_t kPathRoom = 32768;

bool IsSpace(TChar c) { return c == TChar(' ') || c == TChar('\t'); }

// Outer blanks go first, so that quotes with blanks around them are still found at the two ends.
// One pair is removed, and blanks inside it stay. A lone quote is kept, because the size must be
// at least 2.
TString Trimmed(TStringView text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // A path pasted with its quotes, as the host's own copy dialog takes it.
  if (text.size() >= 2 && text.front() == TChar('"') && text.back() == TChar('"')) {
    text = text.substr(1, text.size() - 2);
  }
  return TString(text);
}

TString SizeText(std::uint64_t size) {
  if (size == 1) return Text(TMsg::kOneByte);
  return Format(TMsg::kBytes, {HostFromAscii(std::to_string(size))});
}

// "New:      5000 bytes" over "Existing:   20 bytes": the host centres each line, so the
// two are made one length, labels to the left and sizes to the right.
std::pair<TString, TString> SizeLines(std::uint64_t size, std::uint64_t existing) {
  const TStringView labels[] = {Text(TMsg::kNewSize), Text(TMsg::kExistingSize)};
  const TString sizes[] = {SizeText(size), SizeText(existing)};
  const std::size_t label_width = std::max(labels[0].size(), labels[1].size());
  const std::size_t size_width = std::max(sizes[0].size(), sizes[1].size());
  auto line = [&](int i) {
    TString text(labels[i]);
    // The gap is what the label lacks, one space, and what the size lacks. With "New:" and
    // "Existing:" (4 and 9) and "5000 bytes" and "20 bytes" (10 and 8), the first line gets 5 + 1
    // + 0 = 6 spaces and the second 0 + 1 + 2 = 3, so both are 20 characters long.
    text.append(label_width - labels[i].size() + 1 + size_width - sizes[i].size(), TChar(' '));
    return text + sizes[i];
  };
  return {line(0), line(1)};
}

}  // namespace

// An empty result means that nobody can be asked: either mode flag is enough, and so is a host
// without Message or InputBox. The other methods therefore call those two pointers unchecked.
// TruncPathStr is not required here, so Shortened tests it before use.
std::optional<TDialogs> TDialogs::For(std::uint64_t op_mode) {
  if ((op_mode & (OPM_SILENT | OPM_FIND)) != 0) return std::nullopt;
  const PluginStartupInfo startup = StartupInfo();
  if (startup.Message == nullptr || startup.InputBox == nullptr) return std::nullopt;
  return TDialogs(startup.Message, startup.InputBox, StandardFunctions().TruncPathStr);
}

std::size_t TDialogs::PathWidth() {
  const std::size_t columns = Console().Columns();
  // Compared before subtracting, since the width is unsigned: a console narrower than the frame
  // would otherwise wrap to a huge path width.
  return columns > kMinPathWidth + kPathFrame ? columns - kPathFrame : kMinPathWidth;
}

TString TDialogs::Shortened(TStringView path) const {
  const std::size_t width = PathWidth();
  if (truncate_path_ == nullptr || path.size() <= width) return TString(path);
  // The host's function shortens the text in place, so it gets a writable copy with its own
  // terminator, never the caller's view.
  std::vector<TChar> text(path.begin(), path.end());
  text.push_back(TChar(0));
  truncate_path_(text.data(), static_cast<std::intptr_t>(width));
  text.back() = TChar(0);  // whatever the host did, the text ends in the room it had
  return TString(ViewOf(text.data()));
}

// Show looks the topic up by the dialog's id, so a new dialog needs a row here or its help opens
// at the contents. AskDestination passes its topic itself, because copy and move share
// kCopyDialogId but have different help.
const TChar* HelpTopicOf(const TGuid& dialog_id) {
  struct TTopic {
    const TGuid* id;
    const TChar* topic;
  };
  static const TTopic kTopics[] = {
      {&kCopyDialogId, kHelpCopyOut},
      {&kNoFolderId, kHelpCopyOut},
      {&kOverwriteId, kHelpCopyOut},
      {&kCopyFailedId, kHelpCopyOut},
      {&kUnreadableImageId, kHelpFormats},
      {&kProgressId, kHelpCopyOut},
      {&kStopId, kHelpCopyOut},
      {&kReplaceEntryId, kHelpPut},
      {&kDeleteQuestionId, kHelpDelete},
      {&kChangeFailedId, kHelpRefused},
      {&kNewDiskInputId, kHelpNewDisk},
      {&kDeleteFolderId, kHelpDelete},
      {&kRenameDialogId, kHelpRenameCopy},
      {&kAttributesDialogId, kHelpAttributes},
      {&kCheckQuestionId, kHelpCheckDisk},
  };
  for (const TTopic& topic : kTopics) {
    if (std::memcmp(topic.id, &dialog_id, sizeof(TGuid)) == 0) return topic.topic;
  }
  return kHelpContents;
}

// The host takes one flat array: the title, the lines, then the buttons, with the last argument
// telling how many items at the end are buttons. A title, three lines and one button make 5 items,
// 1 of them a button. The result is the index of the button pressed, in the order given, or a
// negative value when the dialog is closed without one.
std::intptr_t TDialogs::Show(const TGuid& id, std::uint64_t flags, TMsg title,
                             std::initializer_list<TStringView> lines,
                             std::initializer_list<TMsg> buttons) const {
  // Every line is copied: the views need not end in a terminator.
  std::vector<TString> texts;
  texts.reserve(1 + lines.size());
  texts.emplace_back(Text(title));
  for (TStringView line : lines) texts.emplace_back(line);
  std::vector<const TChar*> items;
  items.reserve(texts.size() + buttons.size());
  // Pointers are taken only once texts is complete: a vector that grows moves its strings, and a
  // short string may keep its characters inside itself, which would leave earlier pointers
  // dangling.
  for (const TString& text : texts) items.push_back(text.c_str());
  for (TMsg button : buttons) items.push_back(Text(button));
  return message_(&kPluginGuid, &id, flags, HelpTopicOf(id), items.data(), items.size(),
                  static_cast<std::intptr_t>(buttons.size()));
}

// No value means the user cancelled, while an accepted but blank input comes back as an empty
// string; callers must keep the two apart.
std::optional<TString> TDialogs::AskDestination(std::size_t count, TStringView one_name,
                                                TStringView offered, bool move) const {
  const TString subtitle = count == 1
                               ? Format(move ? TMsg::kMoveOneTo : TMsg::kCopyOneTo, {one_name})
                               : Format(move ? TMsg::kMoveManyTo : TMsg::kCopyManyTo,
                                        {HostFromAscii(std::to_string(count))});
  const TString source(offered);
  std::vector<TChar> typed(kPathRoom, TChar(0));
  // The folder offered is shown as it is, not the last one typed; a '&' in a C64 name is
  // a character, not the mark of a key.
  const std::intptr_t accepted =
      input_box_(&kPluginGuid, &kCopyDialogId, Text(move ? TMsg::kTitleMove : TMsg::kTitleCopy),
                 subtitle.c_str(), kCopyHistory, source.c_str(), typed.data(), typed.size(),
                 move ? kHelpMoveOut : kHelpCopyOut,
                 FIB_BUTTONS | FIB_EDITPATH | FIB_NOUSELASTHISTORY | FIB_NOAMPERSAND);
  if (accepted == 0) return std::nullopt;
  typed.back() = TChar(0);  // a host that filled the room leaves no terminator
  return Trimmed(ViewOf(typed.data()));
}

void TDialogs::SayNoFolder(TStringView path, TMsg why) const {
  Show(kNoFolderId, FMSG_WARNING, TMsg::kTitleError,
       {Text(why), Shortened(path), Text(TMsg::kNothingCopied)}, {TMsg::kButtonOk});
}

TOverwriteAnswer TDialogs::AskOverwrite(TStringView path, std::uint64_t existing,
                                        std::uint64_t size) const {
  // SizeLines takes the new size first, whereas this method takes the existing one first. Both are
  // plain integers, so the compiler would not notice a swap.
  const auto [new_line, existing_line] = SizeLines(size, existing);
  return AskReplace(kOverwriteId,
                    {Text(TMsg::kFileExists), Shortened(path), new_line, existing_line});
}

TOverwriteAnswer TDialogs::AskReplace(const TGuid& id,
                                      std::initializer_list<TStringView> lines) const {
  const std::intptr_t pressed =
      Show(id, FMSG_WARNING, TMsg::kTitleWarning, lines,
           {TMsg::kButtonOverwrite, TMsg::kButtonSkip, TMsg::kButtonOverwriteAll,
            TMsg::kButtonSkipAll, TMsg::kButtonCancel});
  // The cases follow the order of the buttons above, so the two must change together. Closing the
  // dialog with Esc falls to the default and cancels, so no file is replaced without a button
  // pressed for it.
  switch (pressed) {
    case 0:
      return TOverwriteAnswer::kOverwrite;
    case 1:
      return TOverwriteAnswer::kSkip;
    case 2:
      return TOverwriteAnswer::kOverwriteAll;
    case 3:
      return TOverwriteAnswer::kSkipAll;
    default:
      return TOverwriteAnswer::kCancel;
  }
}

TFailureAnswer TDialogs::AskAfterFailure(TMsg what, TStringView path, TStringView reason) const {
  const std::intptr_t pressed =
      Show(kCopyFailedId, FMSG_WARNING, TMsg::kTitleError, {Text(what), Shortened(path), reason},
           {TMsg::kButtonSkip, TMsg::kButtonSkipAll, TMsg::kButtonCancel});
  // Here button 0 is Skip, unlike in AskReplace, where it is Overwrite. Esc again counts as
  // Cancel.
  switch (pressed) {
    case 0:
      return TFailureAnswer::kSkip;
    case 1:
      return TFailureAnswer::kSkipAll;
    default:
      return TFailureAnswer::kCancel;
  }
}

void TDialogs::SayUnreadable(TStringView path, TStringView reason) const {
  Show(kUnreadableImageId, FMSG_WARNING, TMsg::kTitleError,
       {Text(TMsg::kCannotReadImage), Shortened(path), reason}, {TMsg::kButtonOk});
}

void TDialogs::ShowProgress(std::initializer_list<TStringView> lines, bool redraw) const {
  // With no buttons the host draws the message and returns at once, so the copy goes on behind it.
  // A redraw keeps the background already there.
  Show(kProgressId, FMSG_LEFTALIGN | (redraw ? FMSG_KEEPBACKGROUND : 0), TMsg::kTitleCopy, lines,
       {});
}

bool TDialogs::AskStop() const {
  // Only the Stop button itself stops the copy; Esc at this question gives a negative value and
  // the copy continues.
  return Show(kStopId, FMSG_WARNING, TMsg::kTitleCopy, {Text(TMsg::kStopCopying)},
              {TMsg::kButtonStop, TMsg::kButtonContinue}) == 0;
}

// Turns a caught exception into the reason line of a dialog. The first type that matches wins, so
// a type derived from another in this chain must be tested before it. The first two return their
// text as it is; the rest pass through the capital letter step at the end, and a type not listed
// gets the general text.
TString ReasonText(const std::exception& error) {
  if (const auto* refusal = dynamic_cast<const edit::TRefusal*>(&error)) {
    return ReasonText(refusal->reason());
  }
  if (const auto* refusal = dynamic_cast<const TNotChangeable*>(&error)) {
    return TString(Text(refusal->why()));
  }
  TString reason;
  if (const auto* file_error = dynamic_cast<const TFileError*>(&error)) {
    // The file layer's reason is in UTF-8 and must be converted to the host's characters before it
    // is shown.
    reason = HostFromUtf8(file_error->reason());
  } else if (const auto* size_error = dynamic_cast<const TImageSizeError*>(&error)) {
    reason = ReasonText(size_error->reason());
  } else if (dynamic_cast<const TFolderGone*>(&error) != nullptr) {
    reason = Text(TMsg::kImageChanged);
  } else if (dynamic_cast<const TImageError*>(&error) != nullptr) {
    reason = Text(TMsg::kImageTooShort);
  } else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    reason = Text(TMsg::kOutOfMemory);
  } else {
    reason = Text(TMsg::kUnexpectedFailure);
  }
  // The file layer's own reasons start in lower case, to follow a colon.
  if (!reason.empty() && reason[0] >= TChar('a') && reason[0] <= TChar('z')) {
    // Only the letters a to z change, so "access denied" becomes "Access denied", while a reason
    // starting with a capital, a digit or a letter outside ASCII stays as it is.
    reason[0] = static_cast<TChar>(reason[0] - TChar('a') + TChar('A'));
  }
  return reason;
}

}  // namespace tolvan::far3
