// far1_none: 64-bit builds have no FAR 1.x plugin to drive.
#include "redraw_driver.h"

namespace tolvan::bench {

std::unique_ptr<TRedrawDriver> MakeFar1Driver(HMODULE) { return nullptr; }

}  // namespace tolvan::bench
