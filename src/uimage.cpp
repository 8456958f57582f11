// uimage: one read of the image file serves every read of one reader object.
#include "uimage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "d64_format.h"

namespace tolvan {

TImageBytes::TImageBytes(const std::string& path) : file_(TFile::OpenForReading(path)) {}

TImageBytes::TImageBytes(std::vector<std::uint8_t> bytes)
    : given_(std::move(bytes)), data_(given_.data()), size_(given_.size()) {}

void TImageBytes::Load() {
  // No track 0..40 and sector byte 0..255 reaches further, so bytes beyond are never asked.
  // The buffer is not cleared first: only the size_ bytes that the read fills are used.
  loaded_ = std::make_unique_for_overwrite<std::uint8_t[]>(d64::kReachableSize);
  file_->Seek(0);
  size_ = file_->ReadUpTo(loaded_.get(), d64::kReachableSize);
  data_ = loaded_.get();
  file_->Close();
  file_.reset();
}

}  // namespace tolvan
