// uimage: one read of the image file serves every read of one reader object.
#include "uimage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <utility>

namespace tolvan {

namespace {

// A buffer and the bytes it holds room for.
struct TBuffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::uint32_t capacity = 0;
};

// Image buffers kept from one reader object to the next. The host makes a reader for every
// call, several for each panel refresh, and fresh memory costs a page fault for every page
// the read fills, more than the read itself. A buffer is kept with its size, so a D64's
// reader never holds a D81's room.
class TBufferShelf {
 public:
  TBuffer Take(std::uint32_t capacity) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (std::size_t i = 0; i < count_; ++i) {
        if (kept_[i].capacity < capacity) continue;
        TBuffer found = std::move(kept_[i]);
        kept_[i] = std::move(kept_[--count_]);
        return found;
      }
    }
    // Not cleared: only the bytes that a read fills are ever used.
    return {std::make_unique_for_overwrite<std::uint8_t[]>(capacity), capacity};
  }

  void Give(TBuffer buffer) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ < kept_.size()) {
      kept_[count_++] = std::move(buffer);
    } else {
      // The smallest one makes room: the larger ones serve every image.
      std::size_t smallest = 0;
      for (std::size_t i = 1; i < count_; ++i) {
        if (kept_[i].capacity < kept_[smallest].capacity) smallest = i;
      }
      if (kept_[smallest].capacity < buffer.capacity) kept_[smallest] = std::move(buffer);
    }
  }

 private:
  std::mutex mutex_;
  std::array<TBuffer, 2> kept_;
  std::size_t count_ = 0;
};

TBufferShelf& Shelf() {
  static TBufferShelf shelf;
  return shelf;
}

}  // namespace

TImageBytes::TImageBytes(const std::string& path, std::uint32_t reach)
    : file_(TFile::OpenForReading(path)), reach_(reach) {}

TImageBytes::~TImageBytes() {
  if (loaded_) Shelf().Give({std::move(loaded_), capacity_});
}

TImageBytes::TImageBytes(std::vector<std::uint8_t> bytes)
    : given_(std::move(bytes)), data_(given_.data()), size_(given_.size()) {}

TImageBytes::TImageBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
    : shared_(std::move(bytes)), data_(shared_->data()), size_(shared_->size()) {}

TImageBytes::TImageBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > UINT32_MAX) {
    given_.assign(bytes.begin(), bytes.end());
    data_ = given_.data();
    size_ = given_.size();
    return;
  }
  TBuffer buffer = Shelf().Take(static_cast<std::uint32_t>(std::max<std::size_t>(bytes.size(), 1)));
  loaded_ = std::move(buffer.bytes);
  capacity_ = buffer.capacity;
  if (!bytes.empty()) std::memcpy(loaded_.get(), bytes.data(), bytes.size());
  data_ = loaded_.get();
  size_ = bytes.size();
}

void TImageBytes::Load() {
  // No track and sector byte 0..255 of the format reaches further, so bytes beyond are never
  // asked.
  TBuffer buffer = Shelf().Take(reach_);
  loaded_ = std::move(buffer.bytes);
  capacity_ = buffer.capacity;
  // From the same open file as the bytes: a listing dates its items by it, and a panel keeps
  // the reading while the file keeps the stamp.
  stamp_ = file_->StampNow();
  modified_ = stamp_ ? stamp_->file.modified : 0;
  file_->Seek(0);
  // As far as the file reaches by its length: one read, with no second one to find its end.
  const std::uint32_t want =
      stamp_ ? static_cast<std::uint32_t>(std::min<std::uint64_t>(reach_, stamp_->file.size))
             : reach_;
  size_ = file_->ReadLong(loaded_.get(), want);
  data_ = loaded_.get();
  file_->Close();
  file_.reset();
}

}  // namespace tolvan
