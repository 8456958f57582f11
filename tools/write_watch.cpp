// write_watch: the folder as it was before the copy, compared with the folder after, and
// the names the system saw written meanwhile.
//
// The plugin writes a new name as a new file and replaces a name's file by a new one
// renamed over it, never in place: so each file it wrote is a new name or a name that
// holds another file than before, and no clock needs to have moved on in between, as it
// must when files are told apart by their time stamps. One case escapes that comparison:
// a name written twice in one copy (two entries of one host name over a file already
// there), whose second file may take the inode number the first replacement freed. The
// folder watch reports such a name, and on Windows the listing's times tell it.
#include "write_watch.h"

#include <algorithm>

namespace tolvan::host {

// Only a name that holds a file before the copy can escape the comparison, so an empty
// folder needs no watch: a watch costs its folder's writes a report each, and its end a
// wait for the system. It begins before the copy does, so no write of the copy is missed.
TWriteWatch::TWriteWatch(const std::string& folder)
    : folder_(folder), before_(IdentifyFolder(folder, &folders_before_)) {
  if (!before_.empty()) watch_.emplace(folder);
}

namespace {

// Every plain file below a folder the copy made, with its path from there.
void AddMadeFolder(const std::string& path, const std::string& prefix,
                   std::vector<std::string>& written) {
  for (const std::string& name : PlainFilesNewSince(path, {}, {})) written.push_back(prefix + name);
  for (const std::string& name : FoldersIn(path)) {
    AddMadeFolder(path + kSeparator + name, prefix + name + kSeparator, written);
  }
}

}  // namespace

std::vector<std::string> TWriteWatch::Written() const {
  std::vector<std::string> folders;  // from the same listing
  std::vector<std::string> written = PlainFilesNewSince(
      folder_, before_, watch_ ? watch_->NamesWritten() : std::set<std::string>{}, &folders);
  // The plugin makes a folder only where no name was: a folder there before is not its.
  for (const std::string& name : folders) {
    if (std::binary_search(folders_before_.begin(), folders_before_.end(), name)) continue;
    AddMadeFolder(folder_ + kSeparator + name, name + kSeparator, written);
  }
  return written;
}

}  // namespace tolvan::host
