// The platform-neutral part of the file layer.
#include "file_layer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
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
    throw TFileError(TFileOp::kRead, "cannot read file " + path_ + ": it ends too early",
                     "it ends too early");
  }
}

std::vector<std::uint8_t> TFile::ReadRest(std::size_t limit) {
  const std::size_t most = limit == SIZE_MAX ? limit : limit + 1;
  const std::optional<std::uint64_t> length = Size();
  std::size_t room = length && *length < most ? static_cast<std::size_t>(*length) + 1 : most;
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(room, most));
  std::size_t got = 0;
  for (;;) {
    got += ReadLong(bytes.data() + got, bytes.size() - got);
    if (got < bytes.size() || bytes.size() == most) break;
    // Longer than the system said: read on in larger steps.
    bytes.resize(std::min(most, std::max<std::size_t>(2 * bytes.size(), 4096)));
  }
  bytes.resize(got);
  return bytes;
}

bool WriteNewFile(const std::string& path, const void* data, std::size_t n) {
  std::optional<TFile> file = TFile::CreateNew(path);
  if (!file) return false;
  try {
    file->WriteExact(data, n);
    file->Close();
  } catch (...) {
    file->Discard();
    throw;
  }
  return true;
}

std::optional<std::uint64_t> ExistingFileSize(const std::string& path) noexcept {
  const std::optional<TNameHolder> holder = LookAtName(path);
  if (!holder) return std::nullopt;
  return holder->size;
}

namespace {

std::atomic<TFileHook> file_hook{nullptr};
std::atomic<std::uint64_t> name_changes{0};

// How many times a name that is taken when it is created, and free when it is looked at,
// is created again before the write fails.
constexpr int kCreateRounds = 3;

// Writes the bytes and closes the file; on failure removes it, so no partial file stays.
void WriteOrRemove(TFile file, const std::uint8_t* data, std::size_t n) {
  try {
    file.WriteExact(data, n);
  } catch (...) {
    // Only while the file is open can the layer tell that its name still holds this file.
    file.Discard();
    throw;
  }
  const std::string path = file.path();
  try {
    file.Close();
  } catch (...) {
    // The descriptor is gone whatever the failure, and with it the way to tell that the
    // name still holds this file; learning that beforehand would cost every file a call.
    // Only file systems that write later (over a network) fail a close, reporting a write
    // that failed: the file is removed by its name, so that no partial file stays.
    RemoveFile(path);
    throw;
  }
}

// Where the file name starts in path: after the last separator of either kind that the
// platform takes.
std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// A temporary file in the folder of path, named ".NAME.tolvan-XXXXXX". A host file name
// never holds '-', so the name can be no disk file's.
// Six letters or digits for a temporary name. The generator is seeded once per process:
// a fresh random_device for every file costs more than the file's own system calls, and an
// exclusive create that finds the name taken simply tries the next.
constexpr char kSuffixDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

std::string RandomSuffix() {
  static std::mutex mutex;
  static std::minstd_rand generator(std::random_device{}());
  std::uniform_int_distribution<std::size_t> digit(0, sizeof kSuffixDigits - 2);
  std::string suffix;
  std::lock_guard<std::mutex> lock(mutex);
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix.push_back(kSuffixDigits[digit(generator)]);
  return suffix;
}

// What every temporary name beside the file at path starts with: ".NAME.tolvan-".
std::string TemporaryPrefix(const std::string& path) {
  // Appended piece by piece: GCC 12's release build takes "." + substr() for an overlap.
  std::string prefix = ".";
  prefix.append(path, NameStart(path), std::string::npos);
  prefix += ".tolvan-";
  return prefix;
}

}  // namespace

std::vector<std::pair<std::string, std::uint64_t>> TemporariesBeside(const std::string& path) {
  const std::string folder = path.substr(0, NameStart(path));
  const std::string prefix = TemporaryPrefix(path);
  std::vector<std::pair<std::string, std::uint64_t>> found;
  for (auto& [name, size] : PlainFilesIn(folder, prefix)) {
    const std::string suffix = name.substr(prefix.size());
    if (suffix.size() == kSuffixLength &&
        suffix.find_first_not_of(kSuffixDigits) == std::string::npos) {
      found.emplace_back(folder + name, size);
    }
  }
  return found;
}

TFile CreateTemporaryBeside(const std::string& path) {
  const std::string stem = path.substr(0, NameStart(path)) + TemporaryPrefix(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::optional<TFile> file = TFile::CreateNew(stem + RandomSuffix())) {
      return std::move(*file);
    }
  }
  throw TFileError(TFileOp::kCreate,
                   "cannot create a temporary file beside " + path + ": every name tried is taken",
                   "every name tried for a temporary file beside it is taken");
}

namespace {

// Replaces what holds the name by a complete file: a temporary one beside it, written,
// closed and renamed over the name.
void Replace(const std::string& path, const TExisting& existing, const std::uint8_t* data,
             std::size_t n) {
  TFile temporary = CreateTemporaryBeside(path);
  const std::string temporary_path = temporary.path();
  if (existing.mode) {
    try {
      temporary.SetPermissions(*existing.mode);
    } catch (...) {
      temporary.Discard();
      throw;
    }
  }
  WriteOrRemove(std::move(temporary), data, n);
  try {
    MoveOver(temporary_path, path);
  } catch (...) {
    // Closed already; its random name is no other program's to take.
    RemoveFile(temporary_path);
    throw;
  }
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t n) {
  for (int round = 0; round < kCreateRounds; ++round) {
    CallFileHook(THookPoint::kCreate, path);
    // The common case, a name not yet taken, costs one create, the writes and one close.
    if (std::optional<TFile> file = TFile::CreateNew(path)) {
      WriteOrRemove(std::move(*file), data, n);
      return;
    }
    CallFileHook(THookPoint::kNameTaken, path);
    if (std::optional<TExisting> existing = CheckReplaceable(path)) {
      Replace(path, *existing, data, n);
      return;
    }
    // The name went between the two looks: it is free again.
  }
  throw TFileError(TFileOp::kCreate,
                   "cannot create " + path + ": its name was taken and freed again each time",
                   "its name was taken and freed again each time");
}

std::uint64_t NameChangeCount() noexcept { return name_changes.load(std::memory_order_acquire); }

void CountNameChange() noexcept { name_changes.fetch_add(1, std::memory_order_acq_rel); }

TFileHook SetFileHookForTesting(TFileHook hook) noexcept { return file_hook.exchange(hook); }

int CallFileHook(THookPoint point, const std::string& path) {
  const TFileHook hook = file_hook.load(std::memory_order_relaxed);
  return hook == nullptr ? 0 : hook(point, path);
}

}  // namespace tolvan
