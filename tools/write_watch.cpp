// write_watch: the folder as it was before the copy, compared with the folder after.
//
// The plugin writes a new name as a new file and replaces a name's file by a new one
// renamed over it, never in place: so each file it wrote is a new name or a name that
// holds another file than before, and no clock needs to have moved on in between, as it
// must when files are told apart by their time stamps.
#include "write_watch.h"

namespace tolvan::host {

TWriteWatch::TWriteWatch(const std::string& folder)
    : folder_(folder), before_(IdentifyFolder(folder)) {}

std::vector<std::string> TWriteWatch::Written() const {
  return PlainFilesNewSince(folder_, before_);
}

}  // namespace tolvan::host
