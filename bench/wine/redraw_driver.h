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
  // A refresh of the panel opened `panel`-th (0 is the first opened), as the file manager
  // makes it: GetFindData, every item copied into the host's own list with each string it
  // points to, FreeFindData, and the list of the refresh before dropped. Gives the number
  // of items listed, and adds to plugin_us the time spent in the plugin's two calls.
  virtual std::size_t FindData(std::size_t panel, double& plugin_us) = 0;
  // GetOpenPluginInfo / GetOpenPanelInfoW; gives whether the title came.
  virtual bool PanelInfo(std::size_t panel) = 0;
};

// The time since some start, in microseconds (QueryPerformanceCounter).
inline double NowUs() {
  LARGE_INTEGER frequency, now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// The driver for a loaded FAR 1.x plugin (32-bit builds only), or null when the module
// lacks its exports.
std::unique_ptr<TRedrawDriver> MakeFar1Driver(HMODULE module);
// The driver for a loaded FAR 3 plugin, or null when the module lacks its exports.
std::unique_ptr<TRedrawDriver> MakeFar3Driver(HMODULE module);

}  // namespace tolvan::bench
