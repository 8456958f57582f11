// The file layer: the few file operations the library needs, over POSIX or Win32.
//
// Only this layer talks to the operating system. Every operation is checked; a read or
// write that moves fewer bytes than asked for is a failure. Failures throw TFileError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tolvan {

enum class TFileOp { kOpen, kCreate, kSeek, kRead, kWrite, kClose };

class TFileError : public std::runtime_error {
 public:
  TFileError(TFileOp op, const std::string& message) : std::runtime_error(message), op_(op) {}
  TFileOp op() const { return op_; }

 private:
  TFileOp op_;
};

// The separator the platform puts between a folder and a file name.
extern const char kPathSeparator;

// One open file, closed when the object goes away.
class TFile {
 public:
  // Opens an existing file for reading, letting others read and write it meanwhile. A
  // missing file is never created.
  static TFile OpenForReading(const std::string& path);
  // Creates the file, or empties an existing one, for reading and writing.
  static TFile CreateForWriting(const std::string& path);

  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  // Closes the file if Close() was not called; a failure there can no longer be reported.
  ~TFile();

  // Positions the file at pos bytes from its start.
  void Seek(std::uint64_t pos);
  // Reads exactly n bytes; fewer (the end of the file) is a failure.
  void ReadExact(void* buffer, std::size_t n);
  // Reads until n bytes are read or the end of the file is reached; gives the count read.
  std::size_t ReadUpTo(void* buffer, std::size_t n);
  // Writes exactly n bytes.
  void WriteExact(const void* buffer, std::size_t n);
  // Closes the file, reporting a failure.
  void Close();

  const std::string& path() const { return path_; }

 private:
  TFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void CloseQuietly() noexcept;

  // An fd or a HANDLE; -1 (also INVALID_HANDLE_VALUE) once closed.
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_;
  std::string path_;
};

// Removes a file; gives false when it could not be removed.
bool RemoveFile(const std::string& path) noexcept;

// Writes data as the whole content of the file at path, created or replaced.
// On failure the partial file is removed and TFileError is thrown.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t n);

// The number of read system calls the layer has made since the process started.
std::uint64_t ReadCallCount() noexcept;

}  // namespace tolvan
