// write_watch: which host files a copy wrote. Only the plugin knows the host names, so the
// host sees them as the file manager does, in the destination folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host_os.h"

namespace tolvan::host {

class TWriteWatch {
 public:
  // Notes the folder as it is before the copy. Throws THostError when the folder cannot
  // be read.
  explicit TWriteWatch(const std::string& folder);

  // The plain files written into the folder since then, by name in byte order, then
  // those in each folder made in it since ("PART/NAME", all the way down), folder by
  // folder in byte order. Throws THostError when a folder cannot be read.
  std::vector<std::string> Written() const;

 private:
  std::string folder_;
  std::vector<std::string> folders_before_;  // before before_: the same listing fills both
  TFolderIdentities before_;
  std::optional<TFolderWatch> watch_;  // only where a name can be written twice
};

}  // namespace tolvan::host
