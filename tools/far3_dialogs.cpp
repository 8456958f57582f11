// far3_dialogs: the message's items taken apart as the file manager lays them out, and
// printed on one line.
#include "far3_dialogs.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "far3_text.h"
#include "host_error.h"
#include "os_text.h"
#include "wide_text.h"

namespace tolvan::host {

namespace {

std::deque<std::u16string> typed_texts;
std::deque<std::intptr_t> message_answers;
// The text offered that the last InputBox took with Enter, when nothing was typed into it.
std::optional<std::u16string> accepted_offer;
bool typing = false;

// A button as the file manager shows it: the '&' marks its key and is not shown; "&&"
// shows one '&'.
std::string Shown(const std::string& label) {
  std::string shown;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '&') {
      shown += label[i];
    } else if (i + 1 < label.size() && label[i + 1] == '&') {
      shown += '&';
      ++i;
    }
  }
  return shown;
}

// The buttons that an FMSG_MB_* flag stands for.
std::vector<std::string> StandardButtons(std::uint64_t flags) {
  switch (flags & 0xF0000u) {
    case far3::FMSG_MB_OK:
      return {"OK"};
    case far3::FMSG_MB_OKCANCEL:
      return {"OK", "Cancel"};
    case far3::FMSG_MB_ABORTRETRYIGNORE:
      return {"Abort", "Retry", "Ignore"};
    case far3::FMSG_MB_YESNO:
      return {"Yes", "No"};
    case far3::FMSG_MB_YESNOCANCEL:
      return {"Yes", "No", "Cancel"};
    case far3::FMSG_MB_RETRYCANCEL:
      return {"Retry", "Cancel"};
    default:
      return {};
  }
}

// The one line printed for a message.
std::string MessageLine(const std::string& title, const std::vector<std::string>& lines,
                        const std::vector<std::string>& buttons, std::size_t answer) {
  std::string line = "tolvan-host: the plugin says";
  if (!title.empty()) line += " (" + title + ")";
  line += ":";
  for (std::size_t i = 0; i < lines.size(); ++i) line += (i == 0 ? " " : " | ") + lines[i];
  if (buttons.size() > 1) line += " | answered: " + buttons[std::min(answer, buttons.size() - 1)];
  return line + "\n";
}

}  // namespace

std::intptr_t TOLVAN_FAR3_WINAPI Far3Message(const far3::TGuid* /*plugin_id*/,
                                             const far3::TGuid* /*id*/, std::uint64_t flags,
                                             const far3::TChar* /*help_topic*/,
                                             const far3::TChar* const* items,
                                             std::size_t items_number,
                                             std::intptr_t buttons_number) {
  // A message without buttons stands while the plugin works on, redrawn as it goes: a
  // progress message, which a host that prints has no use for.
  if (buttons_number <= 0 && (flags & 0xF0000u) == 0) {
    return 0;
  }
  std::intptr_t answer = 0;
  if (!message_answers.empty()) {
    answer = message_answers.front();
    message_answers.pop_front();
  }
  try {
    std::vector<std::string> texts;
    if ((flags & far3::FMSG_ALLINONE) != 0) {
      // One text, its items split at line ends.
      const std::string all = HostText(reinterpret_cast<const far3::TChar*>(items));
      std::size_t start = 0;
      for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        texts.push_back(all.substr(start, end - start));
      }
      texts.push_back(all.substr(start));
    } else if (items != nullptr) {
      for (std::size_t i = 0; i < items_number; ++i) texts.push_back(HostText(items[i]));
    }
    std::vector<std::string> buttons = StandardButtons(flags);
    std::size_t text_end = texts.size();
    if (buttons.empty() && buttons_number > 0) {
      const std::size_t n =
          std::min(static_cast<std::size_t>(buttons_number), texts.empty() ? 0 : texts.size() - 1);
      text_end = texts.size() - n;
      for (std::size_t i = text_end; i < texts.size(); ++i) buttons.push_back(Shown(texts[i]));
    }
    const std::string title = texts.empty() ? std::string() : texts.front();
    const std::vector<std::string> lines(texts.begin() + (texts.empty() ? 0 : 1),
                                         texts.begin() + static_cast<std::ptrdiff_t>(text_end));
    Print(stderr, MessageLine(title, lines, buttons, static_cast<std::size_t>(answer)));
  } catch (...) {
    // A message that cannot be printed is still answered.
  }
  return answer;
}

void AnswerMessages(const std::vector<std::intptr_t>& buttons) {
  message_answers.assign(buttons.begin(), buttons.end());
}

std::intptr_t TOLVAN_FAR3_WINAPI Far3InputBox(
    const far3::TGuid* /*plugin_id*/, const far3::TGuid* /*id*/, const far3::TChar* /*title*/,
    const far3::TChar* /*sub_title*/, const far3::TChar* /*history_name*/,
    const far3::TChar* src_text, far3::TChar* dest_text, std::size_t dest_size,
    const far3::TChar* /*help_topic*/, std::uint64_t /*flags*/) {
  if (dest_text == nullptr || dest_size == 0) return 0;
  std::u16string text;
  if (!typed_texts.empty()) {
    text = std::move(typed_texts.front());
    typed_texts.pop_front();
    accepted_offer.reset();
  } else {
    text = Units(src_text);
    // While texts are typed (the answers of one command), the same text offered again
    // after Enter took it means the plugin asks once more: with nothing else to type, Esc.
    if (typing && accepted_offer == text) {
      accepted_offer.reset();
      return 0;
    }
    accepted_offer = text;
  }
  std::size_t n = 0;
  for (; n < text.size() && n + 1 < dest_size; ++n)
    dest_text[n] = static_cast<far3::TChar>(text[n]);
  dest_text[n] = 0;
  return 1;
}

void TypeIntoInputBoxes(const std::vector<std::string>& texts) {
  typed_texts.clear();
  accepted_offer.reset();
  typing = !texts.empty();
  for (const std::string& text : texts) {
    const std::optional<std::u16string> units = WideFromText(text);
    if (!units) throw THostError("the text " + text + " is not UTF-8, as FAR 3 text must be");
    typed_texts.push_back(*units);
  }
}

}  // namespace tolvan::host
