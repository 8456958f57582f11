// change_dialogs: the questions and failures of putting, deleting, saving an edit and
// making a blank disk.
#include <string>
#include <vector>

#include "dialogs.h"
#include "help_topics.h"
#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

// Room for a file name or a "NAME,ID" the user types, with its terminator.
constexpr std::size_t kTextRoom = 32768;

// Strips spaces and tabs from both ends and keeps those inside. Text of nothing else becomes
// empty. The result is a copy, so it outlives the caller's input buffer.
TString Trimmed(TStringView text) {
  while (!text.empty() && (text.front() == TChar(' ') || text.front() == TChar('\t'))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == TChar(' ') || text.back() == TChar('\t'))) {
    text.remove_suffix(1);
  }
  return TString(text);
}

}  // namespace

// One block has a message of its own; other counts, zero included, go through the message with a
// number.
TString BlocksText(std::uint32_t blocks) {
  if (blocks == 1) return Text(TMsg::kOneBlock);
  return Format(TMsg::kBlockCount, {HostFromAscii(std::to_string(blocks))});
}

TOverwriteAnswer TDialogs::AskReplaceEntry(TStringView name, std::uint32_t existing,
                                           std::uint32_t blocks) const {
  // The new size is listed above the existing one, the reverse of the order of the parameters.
  const TString new_line = TString(Text(TMsg::kNewSize)) + TChar(' ') + BlocksText(blocks);
  const TString old_line = TString(Text(TMsg::kExistingSize)) + TChar(' ') + BlocksText(existing);
  return AskReplace(kReplaceEntryId, {Text(TMsg::kEntryExists), name, new_line, old_line});
}

// Show's result is compared with 0, the place of the Delete button, so any other way of closing
// the question counts as no.
bool TDialogs::AskDelete(std::size_t count, TStringView one_name, TStringView image_name) const {
  const TString question =
      count == 1 ? Format(TMsg::kDeleteOne, {one_name, image_name})
                 : Format(TMsg::kDeleteMany, {HostFromAscii(std::to_string(count)), image_name});
  return Show(kDeleteQuestionId, FMSG_WARNING, TMsg::kTitleDelete, {question},
              {TMsg::kButtonDelete, TMsg::kButtonCancel}) == 0;
}

// The cases follow the order of the buttons in the list, so the two must be changed together.
// Results other than 0 and 1, such as a dismissed message, stop the deletion.
TFolderAnswer TDialogs::AskDeleteFolder(TStringView question) const {
  switch (Show(kDeleteFolderId, FMSG_WARNING, TMsg::kTitleDelete, {question},
               {TMsg::kButtonDelete, TMsg::kButtonSkip, TMsg::kButtonCancel})) {
    case 0:
      return TFolderAnswer::kDelete;
    case 1:
      return TFolderAnswer::kSkip;
    default:
      return TFolderAnswer::kCancel;
  }
}

// The message has one, two or three lines, depending on which of what and reason are empty. what
// goes through Shortened, while reason is passed on as it is.
void TDialogs::SayFailure(TMsg title, TMsg first, TStringView what, TStringView reason) const {
  const TString shown = Shortened(what);
  if (what.empty() && reason.empty()) {
    Show(kChangeFailedId, FMSG_WARNING, title, {Text(first)}, {TMsg::kButtonOk});
  } else if (reason.empty()) {
    Show(kChangeFailedId, FMSG_WARNING, title, {Text(first), shown}, {TMsg::kButtonOk});
  } else {
    Show(kChangeFailedId, FMSG_WARNING, title, {Text(first), shown, reason}, {TMsg::kButtonOk});
  }
}

// Nothing means the box was cancelled; an empty string means it was accepted blank. Callers have
// to tell the two apart.
std::optional<TString> TDialogs::AskText(TMsg title, TMsg subtitle, TStringView offered) const {
  // A view need not end in a zero, but the input box takes a plain pointer, so the offered text is
  // copied into a string that does.
  const TString source(offered);
  std::vector<TChar> typed(kTextRoom, TChar(0));
  const std::intptr_t accepted = input_box_(
      &kPluginGuid, &kNewDiskInputId, Text(title), Text(subtitle), nullptr, source.c_str(),
      typed.data(), typed.size(), HelpTopicOf(kNewDiskInputId),
      FIB_BUTTONS | FIB_NOUSELASTHISTORY | FIB_NOAMPERSAND);
  if (accepted == 0) return std::nullopt;
  // Forces a terminator into the last place, so ViewOf stops inside the buffer even if the text
  // fills it.
  typed.back() = TChar(0);
  return Trimmed(ViewOf(typed.data()));
}

// Works as AskText does, but under its own dialog id and with a subtitle built by the caller. The
// help topic follows the title: the disk label's title gets its own, and any other title gets the
// one for making a folder.
std::optional<TString> TDialogs::AskVerbText(TMsg title, TStringView subtitle,
                                             TStringView offered) const {
  const TString source(offered);
  const TString sub(subtitle);
  std::vector<TChar> typed(kTextRoom, TChar(0));
  const std::intptr_t accepted = input_box_(
      &kPluginGuid, &kVerbInputId, Text(title), sub.c_str(), nullptr, source.c_str(), typed.data(),
      typed.size(), title == TMsg::kTitleDiskLabel ? kHelpDiskLabel : kHelpMakeFolder,
      FIB_BUTTONS | FIB_NOUSELASTHISTORY | FIB_NOAMPERSAND);
  if (accepted == 0) return std::nullopt;
  typed.back() = TChar(0);
  return Trimmed(ViewOf(typed.data()));
}

// Renaming and copying share one box, with the same id, help topic and history; copy changes just
// the title and subtitle. The present name is offered, and FIB_NOUSELASTHISTORY keeps the last
// history entry from taking its place.
std::optional<TString> TDialogs::AskRename(TStringView name, bool copy) const {
  const TString subtitle = Format(copy ? TMsg::kCopyOneTo : TMsg::kRenameOneTo, {name});
  const TString source(name);
  std::vector<TChar> typed(kTextRoom, TChar(0));
  const std::intptr_t accepted =
      input_box_(&kPluginGuid, &kRenameDialogId, Text(copy ? TMsg::kTitleCopy : TMsg::kTitleRename),
                 subtitle.c_str(), kCopyHistory, source.c_str(), typed.data(), typed.size(),
                 HelpTopicOf(kRenameDialogId),
                 FIB_BUTTONS | FIB_EDITPATH | FIB_NOUSELASTHISTORY | FIB_NOAMPERSAND);
  if (accepted == 0) return std::nullopt;
  typed.back() = TChar(0);
  return Trimmed(ViewOf(typed.data()));
}

}  // namespace tolvan::far3
