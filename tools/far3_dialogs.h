// far3_dialogs: the host's Message and InputBox for FAR 3 plugins. No one sits at the
// keyboard, so each dialog is answered as Enter would answer it: the first button, the
// text offered. What the plugin says goes to stderr, with the answer given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "far3_plugin.h"

namespace tolvan::host {

// Message: prints "tolvan-host: the plugin says (TITLE): LINE | LINE ..." and, where there
// were buttons to choose from, "| answered: BUTTON" (without its '&'); gives 0, the first
// button. Takes the FMSG_ALLINONE and FMSG_MB_* forms too; FMSG_ERRORTYPE adds nothing.
// A message without buttons, a progress message, prints nothing.
std::intptr_t TOLVAN_FAR3_WINAPI Far3Message(const far3::TGuid* plugin_id, const far3::TGuid* id,
                                             std::uint64_t flags, const far3::TChar* help_topic,
                                             const far3::TChar* const* items,
                                             std::size_t items_number,
                                             std::intptr_t buttons_number);

// InputBox: copies the next text typed (TypeIntoInputBoxes), or else the text offered, into
// DestText, cut to DestSize units with the terminator, and gives 1 (Enter); 0 (Esc) when
// texts were given to type, all are used, and the text offered is the one Enter took at the
// InputBox before (the plugin asks again, and there is nothing else to type), and when
// there is no room at all.
std::intptr_t TOLVAN_FAR3_WINAPI Far3InputBox(const far3::TGuid* plugin_id, const far3::TGuid* id,
                                              const far3::TChar* title,
                                              const far3::TChar* sub_title,
                                              const far3::TChar* history_name,
                                              const far3::TChar* src_text, far3::TChar* dest_text,
                                              std::size_t dest_size, const far3::TChar* help_topic,
                                              std::uint64_t flags);

// The buttons the next Messages with buttons are answered with, by place, in turn; once
// they are used up, the first button again.
void AnswerMessages(const std::vector<std::intptr_t>& buttons);

// The texts the next InputBoxes are answered with, in turn, instead of the text offered:
// what a user types into them. Once they are used up, Enter on the text offered.
void TypeIntoInputBoxes(const std::vector<std::string>& texts);

}  // namespace tolvan::host
