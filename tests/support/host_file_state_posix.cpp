// host_file_state: POSIX files have neither share modes nor attributes.
#include "host_file_state.h"

namespace tolvan::testing {

std::shared_ptr<void> OpenElsewhere(const std::string&) { return nullptr; }

std::uint32_t AttributesOf(const std::string&) { return 0; }

bool AddAttributes(const std::string&, std::uint32_t) { return false; }

}  // namespace tolvan::testing
