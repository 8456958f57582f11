// help_topics: the topics of the plugin's help files that its panel, dialogs and questions
// open with F1; each is a "<a id=...>" anchor of docs/user-guide.md (and docs/ru/user-guide.md),
// from which the build writes the help files.
#pragma once

#include "far3_plugin.h"
#include "host_text.h"

namespace tolvan::far3 {

inline constexpr const TChar* kHelpContents = TOLVAN_TEXT("Contents");
inline constexpr const TChar* kHelpFormats = TOLVAN_TEXT("Formats");
inline constexpr const TChar* kHelpCopyOut = TOLVAN_TEXT("CopyOut");
inline constexpr const TChar* kHelpMoveOut = TOLVAN_TEXT("MoveOut");
inline constexpr const TChar* kHelpPut = TOLVAN_TEXT("Put");
inline constexpr const TChar* kHelpDelete = TOLVAN_TEXT("Delete");
inline constexpr const TChar* kHelpNewDisk = TOLVAN_TEXT("NewDisk");
inline constexpr const TChar* kHelpRefused = TOLVAN_TEXT("Refused");
inline constexpr const TChar* kHelpConfig = TOLVAN_TEXT("Config");
inline constexpr const TChar* kHelpRenameCopy = TOLVAN_TEXT("RenameCopy");
inline constexpr const TChar* kHelpAttributes = TOLVAN_TEXT("Attributes");
inline constexpr const TChar* kHelpDiskLabel = TOLVAN_TEXT("DiskLabel");
inline constexpr const TChar* kHelpMakeFolder = TOLVAN_TEXT("MakeFolder");
inline constexpr const TChar* kHelpCheckDisk = TOLVAN_TEXT("CheckDisk");
inline constexpr const TChar* kHelpViews = TOLVAN_TEXT("Views");

// Every topic the plugin opens: each must be in both help files.
inline constexpr const TChar* kHelpTopics[] = {
    kHelpContents,   kHelpFormats,    kHelpCopyOut,   kHelpMoveOut,    kHelpPut,
    kHelpDelete,     kHelpNewDisk,    kHelpRefused,   kHelpConfig,     kHelpRenameCopy,
    kHelpAttributes, kHelpDiskLabel,  kHelpMakeFolder, kHelpCheckDisk, kHelpViews};

// The topic F1 opens in the message or input box of that id: the topic that explains it,
// or Contents for one no topic is written for.
const TChar* HelpTopicOf(const TGuid& dialog_id);

}  // namespace tolvan::far3
