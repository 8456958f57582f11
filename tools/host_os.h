// host_os: the few operating system services the host needs: loading a library at run time,
// its own folder, and what lies at a path.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tolvan::host {

// A generic function pointer: what a library hands out for an exported name.
using TProc = void (*)();

// Loads the library at path; gives nullptr and a reason in error when it cannot.
void* OpenLibrary(const std::string& path, std::string& error);
// The address of the export called name, or nullptr.
TProc FindExport(void* library, const char* name);
void CloseLibrary(void* library);

// The file name the plugin has on this platform: tolvan.so or tolvan.dll.
extern const char kPluginFileName[];
// What goes between a folder and a file name.
extern const char kSeparator;

// The folder holding this program, without a trailing separator; empty when unknown.
std::string ProgramFolder();
// path made absolute against the current folder, as the file manager passes names.
std::string AbsolutePath(const std::string& path);

enum class TPathKind { kMissing, kFile, kFolder, kOther };
TPathKind KindOf(const std::string& path);

// The first bytes of the file, at most limit of them; nothing when it cannot be read.
std::vector<unsigned char> ReadFileStart(const std::string& path, std::size_t limit);

// What tells one state of a file from a later one.
struct TFileStamp {
  std::uint64_t size = 0;
  std::uint64_t modified = 0;  // the finest time the platform keeps
  std::uint64_t changed = 0;   // status change time where there is one
  bool operator==(const TFileStamp&) const = default;
};
// The plain files directly in folder, by name. Throws THostError when the folder cannot
// be read. Stamps cost a system call per file on some platforms: given known, a file that
// it does not name may be listed with an empty stamp, since it is new to the caller anyway.
std::map<std::string, TFileStamp> ListFolder(
    const std::string& folder, const std::map<std::string, TFileStamp>* known = nullptr);

// Returns once a file written from now on would get a modification time other than any
// of these files': time stamps follow a clock that ticks in steps of a few milliseconds,
// so a file replaced within the step it was last written in could look unchanged. Waits
// only for files stamped within the last moments, never long.
void WaitPastStamps(const std::map<std::string, TFileStamp>& files);

}  // namespace tolvan::host
