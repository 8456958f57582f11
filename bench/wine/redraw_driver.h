// redraw_driver: one front end's redraw calls, as the file manager makes them on a panel
// that is open on an image, behind one interface for the timing program.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

namespace tolvan::bench {

class TRedrawDriver {
 public:
  virtual ~TRedrawDriver() = default;
  // Opens a panel on the image at path (a Windows path) as the host does on Enter; false
  // when the plugin refuses it.
  virtual bool Open(const std::string& path) = 0;
  // GetFindData + FreeFindData of the panel opened last but `panel` places back (0 is the
  // first opened); gives the number of items listed.
  virtual std::size_t FindData(std::size_t panel) = 0;
  // GetOpenPluginInfo / GetOpenPanelInfoW; gives whether the title came.
  virtual bool PanelInfo(std::size_t panel) = 0;
};

// The driver for a loaded FAR 1.x plugin (32-bit builds only), or null when the module
// lacks its exports.
std::unique_ptr<TRedrawDriver> MakeFar1Driver(HMODULE module);
// The driver for a loaded FAR 3 plugin, or null when the module lacks its exports.
std::unique_ptr<TRedrawDriver> MakeFar3Driver(HMODULE module);

}  // namespace tolvan::bench
