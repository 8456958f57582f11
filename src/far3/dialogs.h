// dialogs: what the FAR 3 plugin asks and tells the user, through the host's Message and
// InputBox. Each dialog has a fixed id, by which the host's macros and settings know it,
// and F1 in it opens the help topic that explains it (help_topics.h). Every path a message shows is shortened in the middle to the
// width the host's screen allows, through the host's TruncPathStr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>

#include "far3_plugin.h"
#include "host_text.h"
#include "messages.h"

namespace tolvan::far3 {

// The ids (the Id argument of Message and InputBox).
inline constexpr TGuid kCopyDialogId = {
    0x2f9222ee, 0x3370, 0x4a2c, {0x98, 0xb3, 0x53, 0x15, 0x3c, 0x20, 0x33, 0xa4}};
inline constexpr TGuid kNoFolderId = {
    0x01671345, 0xa469, 0x4729, {0x93, 0x5d, 0x6c, 0xbf, 0x83, 0xd5, 0x10, 0x57}};
inline constexpr TGuid kOverwriteId = {
    0xc9a6f6d5, 0xf23e, 0x42a5, {0x9f, 0xea, 0x93, 0xfe, 0xbf, 0x6e, 0x14, 0x00}};
inline constexpr TGuid kCopyFailedId = {
    0xb6863f14, 0x9cf2, 0x45a3, {0x9b, 0x74, 0x41, 0x41, 0x20, 0x21, 0x23, 0x49}};
inline constexpr TGuid kUnreadableImageId = {
    0x7b54f33c, 0xd23f, 0x44e0, {0x98, 0xcc, 0x76, 0xf9, 0x10, 0xf4, 0x60, 0x6c}};
inline constexpr TGuid kProgressId = {
    0xef9aabd5, 0x84de, 0x4b33, {0x91, 0x8a, 0x2f, 0x46, 0x59, 0xd8, 0x45, 0xe0}};
inline constexpr TGuid kStopId = {
    0x3eed93ce, 0x6831, 0x485a, {0x82, 0xb3, 0x6c, 0x56, 0x1c, 0xa0, 0x65, 0xc1}};

// The dialogs that change an image (change_dialogs.cpp).
inline constexpr TGuid kReplaceEntryId = {
    0x9a02d49c, 0x96e1, 0x4dfe, {0xa7, 0x48, 0xba, 0xb0, 0x72, 0x10, 0xe2, 0xd6}};
inline constexpr TGuid kDeleteQuestionId = {
    0x8c937026, 0x2e82, 0x4834, {0xbb, 0xaa, 0x9f, 0xfd, 0x00, 0x3d, 0x48, 0x61}};
inline constexpr TGuid kDeleteFolderId = {
    0x4febdf61, 0x1bf9, 0x4638, {0xa2, 0xf6, 0x29, 0x82, 0x69, 0xcf, 0x2e, 0xe1}};
inline constexpr TGuid kChangeFailedId = {
    0xd54e11cc, 0x77c3, 0x4671, {0xba, 0x7c, 0xb3, 0x1e, 0x23, 0x9d, 0x5c, 0xf8}};
inline constexpr TGuid kNewDiskInputId = {
    0xb145c866, 0xedeb, 0x4a49, {0xbe, 0x81, 0xf9, 0x67, 0xfa, 0x11, 0x39, 0x2d}};

// The verbs of the disk (rename, copy on it, attributes, name and ID, folders, the check).
inline constexpr TGuid kRenameDialogId = {
    0x5e0c7a1d, 0x3b6f, 0x4f0e, {0x9a, 0x41, 0x2c, 0x77, 0xd0, 0x13, 0x6b, 0x58}};
inline constexpr TGuid kAttributesDialogId = {
    0xa4d31f60, 0x8e52, 0x4c19, {0xb0, 0x6e, 0x51, 0x9f, 0x2a, 0xc8, 0x34, 0x07}};
inline constexpr TGuid kVerbInputId = {
    0x1c9e5b42, 0x6d07, 0x4a8b, {0x83, 0xf2, 0x7e, 0x40, 0x5a, 0x91, 0xcd, 0x26}};
inline constexpr TGuid kCheckQuestionId = {
    0xe7b2046a, 0x19c5, 0x4d3e, {0xa8, 0x57, 0x60, 0x2b, 0xf9, 0x1d, 0x8e, 0x3c}};

// A path in a message is shortened to the screen's width less this, for the box's frame
// and margins, and never below kMinPathWidth.
inline constexpr std::size_t kPathFrame = 16;
inline constexpr std::size_t kMinPathWidth = 40;

// The copy dialog keeps what the user typed under this history name, as the host's own
// copy dialog does.
inline constexpr TChar kCopyHistory[] = TOLVAN_TEXT("Copy");

// The answers, in the order of the buttons: the first goes on.
enum class TOverwriteAnswer { kOverwrite, kSkip, kOverwriteAll, kSkipAll, kCancel };
enum class TFailureAnswer { kSkip, kSkipAll, kCancel };
enum class TFolderAnswer { kDelete, kSkip, kCancel };

class TDialogs {
 public:
  // The host's dialogs for a call made in op_mode. Nothing when the call must ask nothing
  // (OPM_SILENT, or OPM_FIND: a search goes through many files), or when the host gave
  // no Message or no InputBox: then the plugin does as it would without a user.
  static std::optional<TDialogs> For(std::uint64_t op_mode);

  // The copy dialog, offering the destination the host gave: "Copy "NAME" to:" for one
  // file, "Copy N files to:" for more; for a move (F6) "Move ..." under the title "Move".
  // Gives the text the user accepted, surrounding spaces and one pair of quotes taken off;
  // nothing for Esc.
  std::optional<TString> AskDestination(std::size_t count, TStringView one_name,
                                        TStringView offered, bool move = false) const;
  // Says that nothing was copied into path, and why: the first line, kNoSuchFolder,
  // kNotAFolder or kNotAValidFolderName.
  void SayNoFolder(TStringView path, TMsg why) const;
  // Whether to replace the host file at path, existing bytes long, by one of size bytes.
  // Esc counts as Cancel.
  TOverwriteAnswer AskOverwrite(TStringView path, std::uint64_t existing, std::uint64_t size) const;
  // After one item failed: what (kCannotWrite, kCannotReadImage) failed at path, and why.
  // Esc counts as Cancel.
  TFailureAnswer AskAfterFailure(TMsg what, TStringView path, TStringView reason) const;
  // Says that the image at path cannot be read, and why.
  void SayUnreadable(TStringView path, TStringView reason) const;

  // Changing an image (change_dialogs.cpp).
  // Whether to replace the disk's file name (as the panel shows it), existing blocks
  // long, by one of blocks. Esc counts as Cancel.
  TOverwriteAnswer AskReplaceEntry(TStringView name, std::uint32_t existing,
                                   std::uint32_t blocks) const;
  // "Delete "NAME" from IMAGE?" for one file, "Delete N files from IMAGE?" for more;
  // whether the user said yes. Esc counts as no.
  bool AskDelete(std::size_t count, TStringView one_name, TStringView image_name) const;
  // Asked for each folder or partition among those to delete, after the files: the
  // question (kDeleteFolder and those after it), with Delete, Skip and Cancel. Esc counts
  // as Cancel.
  TFolderAnswer AskDeleteFolder(TStringView question) const;
  // A failure under title: the line first, what it concerns (a path or a name, shortened
  // as a path; none when empty), and the reason when there is one.
  void SayFailure(TMsg title, TMsg first, TStringView what, TStringView reason) const;
  // One line of text, offered filled in; what the user accepted, surrounding spaces taken
  // off, or nothing for Esc.
  std::optional<TString> AskText(TMsg title, TMsg subtitle, TStringView offered) const;
  // The same under the id of the disk's verbs, the subtitle given whole.
  std::optional<TString> AskVerbText(TMsg title, TStringView subtitle, TStringView offered) const;
  // Shift+F6 and Shift+F5: "Rename or move "NAME" to:" (title Rename), or "Copy "NAME"
  // to:", offered the file's own name; what the user accepted, or nothing for Esc.
  std::optional<TString> AskRename(TStringView name, bool copy) const;
  // A question with the buttons given, under title; the button pressed, -1 for Esc.
  std::intptr_t Ask(const TGuid& id, TMsg title, std::initializer_list<TStringView> lines,
                    std::initializer_list<TMsg> buttons) const {
    return Show(id, 0, title, lines, buttons);
  }

  // The views (views_menu.cpp): why a view is not shown (under the title "View"): the
  // first line, what it concerns when given, and the reason when given.
  void SayView(TStringView first, TStringView what, TStringView reason) const;

  // The progress of a copy (title "Copy", the lines left-aligned, no button): the host
  // draws it and returns at once. redraw: over the one drawn before.
  void ShowProgress(std::initializer_list<TStringView> lines, bool redraw) const;
  // After Esc during a copy: whether to stop. Esc counts as Continue.
  bool AskStop() const;

  // path as a message shows it: through the host's TruncPathStr, to the width of
  // PathWidth, when it is longer; as it is where the host gives no TruncPathStr.
  TString Shortened(TStringView path) const;
  // The widest path a message shows on the host's screen now.
  static std::size_t PathWidth();

 private:
  TDialogs(MessageFn message, InputBoxFn input_box, TruncPathStrFn truncate_path)
      : message_(message), input_box_(input_box), truncate_path_(truncate_path) {}
  // Message with the title, the lines and the buttons; gives the button's index, -1 for Esc.
  std::intptr_t Show(const TGuid& id, std::uint64_t flags, TMsg title,
                     std::initializer_list<TStringView> lines,
                     std::initializer_list<TMsg> buttons) const;
  // The question whether to replace what lines name (under the title "Warning": Overwrite,
  // Skip, Overwrite all, Skip all, Cancel). Esc counts as Cancel.
  TOverwriteAnswer AskReplace(const TGuid& id, std::initializer_list<TStringView> lines) const;

  MessageFn message_;
  InputBoxFn input_box_;
  TruncPathStrFn truncate_path_;  // may be null
};

// "1 block", "N blocks".
TString BlocksText(std::uint32_t blocks);

// Why a call failed, for the user: the system's words for a file error (without the file's
// name, which the dialog gives), the reader's for an image it cannot read, the editor's
// reason for a change it refused, and why an image may not be changed at all.
TString ReasonText(const std::exception& error);

}  // namespace tolvan::far3
