// uimage: the bytes of one disk image as the reader sees them during one host call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "d64_format.h"
#include "file_layer.h"

namespace tolvan {

// The image file's bytes, read once on first use.
//
// The reader asks for many small pieces (two link bytes per chain sector); serving them
// from one read of the file keeps a listing to a few system calls on any image, while each
// object still sees the file as it is when the object first reads.
class TImageBytes {
 public:
  // Opens the image file for reading; reads nothing yet. Throws TFileError. No more than
  // reach bytes are ever read: no position the reader can name lies beyond them.
  explicit TImageBytes(const std::string& path, std::uint32_t reach = d64::kReachableSize);
  // An image already in memory.
  explicit TImageBytes(std::vector<std::uint8_t> bytes);
  // A copy of an image held in memory, in a buffer that readers take turns with, so that a
  // reader made for every check costs no fresh memory.
  explicit TImageBytes(std::span<const std::uint8_t> bytes);
  // An image held in memory that others read too: read where it is, and kept while this
  // object lives.
  explicit TImageBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes);
  ~TImageBytes();
  TImageBytes(const TImageBytes&) = delete;
  TImageBytes& operator=(const TImageBytes&) = delete;

  // Copies the n bytes at pos to out and gives true; gives false, copying nothing, when
  // they reach past the end of the image. Throws TFileError when the file cannot be read.
  bool ReadAt(std::uint32_t pos, std::uint8_t* out, std::size_t n) {
    if (!Holds(pos, n)) return false;
    std::memcpy(out, data_ + pos, n);
    return true;
  }
  // True when the n bytes at pos lie within the image and equal those at bytes.
  bool Equals(std::uint32_t pos, const std::uint8_t* bytes, std::size_t n) {
    return Holds(pos, n) && std::memcmp(data_ + pos, bytes, n) == 0;
  }
  // The n bytes at pos, which REQUIRE Holds(pos, n); valid while this object lives.
  std::span<const std::uint8_t> Span(std::uint32_t pos, std::size_t n) const {
    return {data_ + pos, n};
  }
  // True when the n bytes at pos lie within the image.
  bool Holds(std::uint32_t pos, std::size_t n) {
    if (file_) Load();
    return pos <= size_ && n <= size_ - pos;
  }
  // The bytes of the image that were read: the whole image, or reach bytes of a longer one.
  std::size_t Size() {
    if (file_) Load();
    return size_;
  }
  // The length of the image file while it is still unread (nothing when the system cannot
  // tell), or else the bytes read: reads nothing.
  std::optional<std::uint64_t> FileSize() const {
    if (file_) return file_->Size();
    return size_;
  }
  // When the image file was last changed (TFile::ModificationTime), taken from the open
  // file as it is read; 0 for an image held in memory, or when the system cannot tell.
  std::uint64_t ModificationTime() {
    if (file_) Load();
    return modified_;
  }
  // The image file's stamp as its bytes were read (TFile::StampNow); nothing for an image
  // held in memory, or when the system cannot tell.
  const std::optional<TReadStamp>& ReadStamp() {
    if (file_) Load();
    return stamp_;
  }

 private:
  void Load();

  std::optional<TFile> file_;               // until Load() has read it
  std::unique_ptr<std::uint8_t[]> loaded_;  // the file's bytes, read by Load()
  std::vector<std::uint8_t> given_;         // or the bytes of an image held in memory
  std::shared_ptr<const std::vector<std::uint8_t>> shared_;  // or of one shared
  const std::uint8_t* data_ = nullptr;      // the one or the other
  std::size_t size_ = 0;
  std::uint32_t reach_ = 0;
  std::uint32_t capacity_ = 0;  // the room of loaded_
  std::uint64_t modified_ = 0;
  std::optional<TReadStamp> stamp_;
};

}  // namespace tolvan
