// messages: the English table, checked against the ids at compile time.
#include "messages.h"

#include <array>
#include <cstddef>

namespace tolvan::far3 {
namespace {

constexpr std::size_t kMessages = static_cast<std::size_t>(TMsg::kCount);

// One line per id, in the enum's order.
constexpr std::array<const TChar*, kMessages> kEnglish = {
    TOLVAN_TEXT("Name"),
    TOLVAN_TEXT("Type"),
    TOLVAN_TEXT("Blocks"),
    TOLVAN_TEXT("Size"),
    TOLVAN_TEXT("Description"),

    TOLVAN_TEXT("Copy"),
    TOLVAN_TEXT("Move"),
    TOLVAN_TEXT("Delete"),
    TOLVAN_TEXT("Warning"),
    TOLVAN_TEXT("Error"),

    TOLVAN_TEXT("OK"),
    TOLVAN_TEXT("&Overwrite"),
    TOLVAN_TEXT("&Skip"),
    TOLVAN_TEXT("Overwrite &all"),
    TOLVAN_TEXT("S&kip all"),
    TOLVAN_TEXT("&Cancel"),

    TOLVAN_TEXT("Copy \"%1\" to:"),
    TOLVAN_TEXT("Copy %1 files to:"),

    TOLVAN_TEXT("The folder does not exist:"),
    TOLVAN_TEXT("This is not a folder:"),
    TOLVAN_TEXT("This is not a valid folder name:"),
    TOLVAN_TEXT("Nothing was copied."),

    TOLVAN_TEXT("The file already exists:"),
    TOLVAN_TEXT("New:"),
    TOLVAN_TEXT("Existing:"),
    TOLVAN_TEXT("1 byte"),
    TOLVAN_TEXT("%1 bytes"),

    TOLVAN_TEXT("Cannot write the file"),
    TOLVAN_TEXT("Cannot read the disk image"),
    TOLVAN_TEXT("It has changed since it was listed: Ctrl+R reads it again"),
    TOLVAN_TEXT("It ends inside its header or directory"),
    TOLVAN_TEXT("There is not enough memory"),
    TOLVAN_TEXT("Something unexpected went wrong"),

    TOLVAN_TEXT("The disk image is opened read-only:"),
    TOLVAN_TEXT("files are only copied out of it, and stay in it."),

    TOLVAN_TEXT("Copying file %1 of %2:"),
    TOLVAN_TEXT("%1 of %2 bytes"),
    TOLVAN_TEXT("Stop copying?"),
    TOLVAN_TEXT("&Stop"),
    TOLVAN_TEXT("&Continue"),

    TOLVAN_TEXT("Disk"),
    TOLVAN_TEXT("Name"),
    TOLVAN_TEXT("ID"),
    TOLVAN_TEXT("DOS type"),
    TOLVAN_TEXT("Format"),
    TOLVAN_TEXT("Files"),
    TOLVAN_TEXT("Blocks used"),
    TOLVAN_TEXT("Blocks free"),
};

// A table one line short leaves the last entry null.
static_assert(kEnglish.back() != nullptr, "one text for every message id");

}  // namespace

const TChar* Text(TMsg id) { return kEnglish[static_cast<std::size_t>(id)]; }

TString Format(TMsg id, std::initializer_list<TStringView> args) {
  const TStringView text = Text(id);
  TString result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const TChar c = text[i];
    if (c != TChar('%') || i + 1 == text.size()) {
      result.push_back(c);
      continue;
    }
    const TChar next = text[i + 1];
    if (next == TChar('%')) {
      result.push_back(c);
      ++i;
    } else if (next >= TChar('1') && next <= TChar('9') &&
               static_cast<std::size_t>(next - TChar('1')) < args.size()) {
      result += args.begin()[next - TChar('1')];
      ++i;
    } else {
      result.push_back(c);
    }
  }
  return result;
}

}  // namespace tolvan::far3
