// far3_screen: nothing to draw on; the one function that does work is the path's.
#include "far3_screen.h"

#include <algorithm>
#include <cstddef>

namespace tolvan::host {

namespace {

// Any address that is not null: the plugin only hands it back.
int the_screen = 0;

bool IsSeparator(far3::TChar c) { return c == far3::TChar('\\') || c == far3::TChar('/'); }

// The root a path keeps: a drive, a share, or the one separator of a POSIX path.
std::size_t RootLength(const far3::TChar* text, std::size_t length) {
  if (length >= 3 && text[1] == far3::TChar(':') && IsSeparator(text[2])) return 3;
  if (length >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    std::size_t seen = 0;
    for (std::size_t i = 2; i < length; ++i) {
      if (IsSeparator(text[i]) && ++seen == 2) return i + 1;
    }
    return length;
  }
  return length >= 1 && IsSeparator(text[0]) ? 1 : 0;
}

}  // namespace

far3::HANDLE TOLVAN_FAR3_WINAPI Far3SaveScreen(std::intptr_t /*x1*/, std::intptr_t /*y1*/,
                                               std::intptr_t /*x2*/, std::intptr_t /*y2*/) {
  return &the_screen;
}

void TOLVAN_FAR3_WINAPI Far3RestoreScreen(far3::HANDLE /*screen*/) {}

std::intptr_t TOLVAN_FAR3_WINAPI Far3AdvControl(const far3::TGuid* /*plugin_id*/,
                                                std::int32_t /*command*/, std::intptr_t /*param1*/,
                                                void* /*param2*/) {
  return 1;
}

far3::TChar* TOLVAN_FAR3_WINAPI Far3TruncPathStr(far3::TChar* text, std::intptr_t max_length) {
  if (text == nullptr || max_length < 0) return text;
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  const auto max = static_cast<std::size_t>(max_length);
  if (length <= max) return text;
  constexpr std::size_t kDots = 3;
  std::size_t root = RootLength(text, length);
  if (root + kDots >= max) root = 0;
  if (max <= kDots) {
    text[max] = 0;
    return text;
  }
  std::size_t end = length - (max - root - kDots);
  // The end from a separator, so that no part of it is cut, unless the name alone is
  // longer than the room.
  for (std::size_t i = end; i < length; ++i) {
    if (IsSeparator(text[i])) {
      end = i;
      break;
    }
  }
  std::fill(text + root, text + root + kDots, far3::TChar('.'));
  std::copy(text + end, text + length, text + root + kDots);
  text[root + kDots + (length - end)] = 0;
  return text;
}

}  // namespace tolvan::host
