// uimage: one read of the image file serves every read of one reader object.
#include "uimage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <utility>

#include "d64_format.h"

namespace tolvan {

namespace {

// Image buffers kept from one reader object to the next. The host makes a reader for every
// call, several for each panel refresh, and fresh memory costs a page fault for every page
// the read fills, more than the read itself.
class TBufferShelf {
 public:
  std::unique_ptr<std::uint8_t[]> Take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (count_ > 0) return std::move(kept_[--count_]);
    }
    // Not cleared: only the bytes that a read fills are ever used.
    return std::make_unique_for_overwrite<std::uint8_t[]>(d64::kReachableSize);
  }

  void Give(std::unique_ptr<std::uint8_t[]> buffer) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ < kept_.size()) kept_[count_++] = std::move(buffer);
  }

 private:
  std::mutex mutex_;
  std::array<std::unique_ptr<std::uint8_t[]>, 2> kept_;
  std::size_t count_ = 0;
};

TBufferShelf& Shelf() {
  static TBufferShelf shelf;
  return shelf;
}

}  // namespace

TImageBytes::TImageBytes(const std::string& path) : file_(TFile::OpenForReading(path)) {}

TImageBytes::~TImageBytes() {
  if (loaded_) Shelf().Give(std::move(loaded_));
}

TImageBytes::TImageBytes(std::vector<std::uint8_t> bytes)
    : given_(std::move(bytes)), data_(given_.data()), size_(given_.size()) {}

void TImageBytes::Load() {
  // No track 0..40 and sector byte 0..255 reaches further, so bytes beyond are never asked.
  loaded_ = Shelf().Take();
  file_->Seek(0);
  size_ = file_->ReadUpTo(loaded_.get(), d64::kReachableSize);
  data_ = loaded_.get();
  // From the same open file as the bytes: a listing dates its items by it.
  modified_ = file_->ModificationTime().value_or(0);
  file_->Close();
  file_.reset();
}

}  // namespace tolvan
