// The platform-neutral part of the file layer.
#include "file_layer.h"

#include <utility>

namespace tolvan {

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t n) {
  TFile file = TFile::CreateForWriting(path);
  try {
    file.WriteExact(data, n);
    file.Close();
  } catch (...) {
    // A half-written host file must not look like a copied one. Windows removes no file
    // that is still open, so close it first.
    { TFile closing = std::move(file); }
    RemoveFile(path);
    throw;
  }
}

}  // namespace tolvan
