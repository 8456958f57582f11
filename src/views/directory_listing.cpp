// directory_listing: the lines of the directory file (lstdir, getnam), each made as its
// bytes and then listed.
#include "directory_listing.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <span>

#include "basic_listing.h"

namespace tolvan::views {
namespace {

// Builds each directory line as PETSCII bytes and lists it through AppendLineText, so names and
// quotes follow the same rules as program text. DirectoryListing makes the header line, then one
// FileText line per item, then the free count if there is one. Quote mode matters throughout:
// outside quotes a byte of 0x80 or more would list as a BASIC keyword.
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kShiftedSpace = 0xA0;
constexpr std::size_t kFileTextSize = 27;

void AppendLine(std::uint32_t number, std::span<const std::uint8_t> text, TCharset charset,
                std::string& out) {
  // Room for the largest 32-bit number, 4294967295.
  char digits[10];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  out.push_back(' ');
  AppendLineText(text, TDialect::kBasic2, charset, out);
  out.push_back('\n');
}

// The type's three letters, from the drive's table.
std::array<std::uint8_t, 3> TypeLetters(std::uint8_t type, bool drive_1581) {
  static constexpr char kTypes[][4] = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM"};
  // The low four bits hold the type; 0x80 and 0x40 are flags that FileText reads.
  const std::size_t index = type & 0x0F;
  const char* letters = index < 5 || (index == 5 && drive_1581) ? kTypes[index] : "???";
  return {static_cast<std::uint8_t>(letters[0]), static_cast<std::uint8_t>(letters[1]),
          static_cast<std::uint8_t>(letters[2])};
}

std::array<std::uint8_t, kFileTextSize> FileText(const TDirectoryItem& item, bool drive_1581) {
  std::array<std::uint8_t, kFileTextSize> text;
  text.fill(kSpace);
  // Lines up the quotes: 5, 12 and 100 blocks take 1, 2 and 3 digits, followed by 3, 2 and 1
  // spaces here.
  const std::size_t quote = item.Blocks < 10 ? 3 : item.Blocks < 100 ? 2 : 1;
  text[quote] = kQuote;
  std::copy(item.RawName.begin(), item.RawName.end(), text.begin() + quote + 1);
  const std::size_t name_end = quote + 1 + item.RawName.size();
  // Stops the search below even when the name fills its field with no shifted space or quote.
  text[name_end] = kShiftedSpace;
  std::size_t at = quote + 1;
  while (text[at] != kShiftedSpace && text[at] != kQuote) ++at;
  text[at] = kQuote;
  // Turns the padding 0xA0 into 0x20; left as it is, it would list as CLOSE after the closing
  // quote.
  for (++at; at <= name_end; ++at) text[at] &= 0x7F;
  if ((item.FileType & 0x80) == 0) text[name_end + 1] = '*';
  const std::array<std::uint8_t, 3> type = TypeLetters(item.FileType, drive_1581);
  std::copy(type.begin(), type.end(), text.begin() + name_end + 2);
  if ((item.FileType & 0x40) != 0) text[name_end + 5] = '<';
  return text;
}

}  // namespace

std::string DirectoryListing(TDiskImage& image, bool drive_1581, TCharset charset) {
  const std::vector<TDirectoryItem>& items = image.Items();
  const TDirectoryHeader header = image.ListingHeader();
  std::vector<std::uint8_t> line = {kQuote};
  for (std::uint8_t b : header.Name) line.push_back(b == kShiftedSpace ? kSpace : b);
  line.push_back(kQuote);
  if (header.HasId) {
    line.push_back(kSpace);
    for (std::size_t i = 0; i < header.IdAndType.size(); ++i) {
      const std::uint8_t b = header.IdAndType[i];
      // A shifted space would list as CLOSE here too. In the fifth byte it becomes 1, elsewhere a
      // space.
      line.push_back(b != kShiftedSpace ? b : i == 4 ? '1' : kSpace);
    }
  }
  std::string out;
  AppendLine(0, line, charset, out);
  for (const TDirectoryItem& item : items) {
    AppendLine(item.Blocks, FileText(item, drive_1581), charset, out);
  }
  // A tape gives no count.
  if (const std::optional<std::uint32_t> free = image.BlocksFree()) {
    static constexpr std::uint8_t kFree[] = "BLOCKS FREE.             ";
    // The - 1 drops the literal's closing 0, which would list as {$00}.
    AppendLine(*free, std::span(kFree, sizeof kFree - 1), charset, out);
  }
  return out;
}

}  // namespace tolvan::views
