// far1_driver: the redraw calls of the FAR 1.x plugin, through its exports found by name.
#include <string>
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
    std::string name = path;
    HANDLE plugin = open_(name.data(), nullptr, 0);
    if (plugin == INVALID_HANDLE_VALUE || plugin == nullptr) return false;
    panels_.push_back(plugin);
    lists_.emplace_back();
    return true;
  }

  std::size_t FindData(std::size_t panel, double& plugin_us) override {
    PluginPanelItem* items = nullptr;
    int count = 0;
    const double start = NowUs();
    const int found = find_(panels_[panel], &items, &count, 0);
    plugin_us += NowUs() - start;
    if (found != 1) return 0;
    // The host keeps a copy of each record, the few strings a record points to too.
    std::vector<TKeptItem> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const PluginPanelItem& item = items[i];
      TKeptItem& kept = list.emplace_back();
      kept.record = item;
      if (item.Description != nullptr) kept.strings.emplace_back(item.Description);
      if (item.Owner != nullptr) kept.strings.emplace_back(item.Owner);
      for (int c = 0; item.CustomColumnData != nullptr && c < item.CustomColumnNumber; ++c) {
        if (item.CustomColumnData[c] != nullptr)
          kept.strings.emplace_back(item.CustomColumnData[c]);
      }
    }
    const double free_start = NowUs();
    free_(panels_[panel], items, count);
    plugin_us += NowUs() - free_start;
    lists_[panel] = std::move(list);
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
  // One item as the host keeps it: the fixed record (its name inside), and copies of the
  // strings it points to.
  struct TKeptItem {
    PluginPanelItem record;
    std::vector<std::string> strings;
  };
  std::vector<HANDLE> panels_;
  std::vector<std::vector<TKeptItem>> lists_;  // each panel's list, of its last refresh
};

}  // namespace

std::unique_ptr<TRedrawDriver> MakeFar1Driver(HMODULE module) {
  auto driver = std::make_unique<TFar1Driver>(module);
  if (!driver->complete()) return nullptr;
  return driver;
}

}  // namespace tolvan::bench
