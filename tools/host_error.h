// host_error: a failure that tolvan-host reports to the user, its message saying what
// went wrong.
#pragma once

#include <stdexcept>

namespace tolvan::host {

class THostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tolvan::host
