// The exports of the FAR 3 front end linked into the test program, as the host's table.
#pragma once

#include "far3_host.h"

namespace tolvan::far3::testing {

const TFar3Exports& LinkedExports();

}  // namespace tolvan::far3::testing
