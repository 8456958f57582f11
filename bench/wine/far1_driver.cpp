// far1_driver: the redraw calls of the FAR 1.x plugin, through its exports found by name.
#include <vector>

#include "plugin.h"
#include "redraw_driver.h"

namespace tolvan::bench {
namespace {

// Looks up four plugin exports in a loaded module and puts them behind TRedrawDriver.
// MakeFar1Driver hands out a driver only when all four were found, so the other methods call the
// pointers unchecked. Open must succeed before FindData or PanelInfo, which take a panel's index
// in order of opening.
template <typename Fn>
Fn Find(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

class TFar1Driver final : public TRedrawDriver {
 public:
  explicit TFar1Driver(HMODULE module)
      : open_(Find<OpenFilePluginFn>(module, "OpenFilePlugin")),
        info_(Find<GetOpenPluginInfoFn>(module, "GetOpenPluginInfo")),
        find_(Find<GetFindDataFn>(module, "GetFindData")),
        free_(Find<FreeFindDataFn>(module, "FreeFindData")) {}

  bool complete() const { return open_ && info_ && find_ && free_; }

  bool Open(const std::string& path) override {
    // The export takes a writable char pointer, so it gets a copy and not the caller's const
    // string.
    std::string name = path;
    HANDLE plugin = open_(name.data(), nullptr, 0);
    if (plugin == INVALID_HANDLE_VALUE || plugin == nullptr) return false;
    panels_.push_back(plugin);
    return true;
  }

  std::size_t FindData(std::size_t panel) override {
    PluginPanelItem* items = nullptr;
    int count = 0;
    // A refused listing gives 0 and has nothing to free; otherwise the items are freed before the
    // count is returned, so a timed call covers both exports.
    if (find_(panels_[panel], &items, &count, 0) != 1) return 0;
    free_(panels_[panel], items, count);
    return static_cast<std::size_t>(count);
  }

  bool PanelInfo(std::size_t panel) override {
    OpenPluginInfo info{};
    info.StructSize = sizeof info;
    info_(panels_[panel], &info);
    return info.PanelTitle != nullptr && info.PanelTitle[0] != '\0';
  }

 private:
  OpenFilePluginFn open_;
  GetOpenPluginInfoFn info_;
  GetFindDataFn find_;
  FreeFindDataFn free_;
  std::vector<HANDLE> panels_;
};

}  // namespace

std::unique_ptr<TRedrawDriver> MakeFar1Driver(HMODULE module) {
  auto driver = std::make_unique<TFar1Driver>(module);
  if (!driver->complete()) return nullptr;
  return driver;
}

}  // namespace tolvan::bench
