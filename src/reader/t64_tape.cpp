// t64_tape: the tape archive's header, its entries and the files' bytes.
#include "t64_tape.h"

namespace tolvan {

std::unique_ptr<TDiskImage> OpenTapeImage(const std::string& path) {
  throw TImageError("the tape " + path + " cannot be read yet");
}

std::unique_ptr<TDiskImage> OpenTapeImage(std::vector<std::uint8_t> /*bytes*/) {
  throw TImageError("tapes cannot be read yet");
}

}  // namespace tolvan
