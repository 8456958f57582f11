// The platform-neutral part of the file layer.
#include "file_layer.h"

#include <utility>

namespace tolvan {

TFile::TFile(TFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)) {}

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
  }
  return *this;
}

TFile::~TFile() { CloseQuietly(); }

void TFile::ReadExact(void* buffer, std::size_t n) {
  if (ReadUpTo(buffer, n) != n) {
    throw TFileError(TFileOp::kRead, "cannot read file " + path_ + ": it ends too early");
  }
}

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
