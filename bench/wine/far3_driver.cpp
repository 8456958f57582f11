// far3_driver: the redraw calls of the FAR 3 plugin, through its exports found by name,
// with the records as the host fills them in.
#include <string>
#include <vector>

#include "far3_plugin.h"
#include "redraw_driver.h"

namespace tolvan::bench {
namespace {

namespace f3 = tolvan::far3;

// An export the module lacks comes back as null from GetProcAddress, so a missing name shows up
// later in complete() and not here.
template <typename Fn>
Fn Find(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Converts in two passes: the first call, with no buffer, gives the count of wide characters, the
// second fills a string of that size. The length is passed, so no terminator is counted: the 6
// UTF-8 bytes of "é.d64" give n = 5. Empty text gives 0 and an empty string.
std::wstring Wide(const std::string& text) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

class TFar3Driver final : public TRedrawDriver {
 public:
  explicit TFar3Driver(HMODULE module)
      : analyse_(Find<f3::AnalyseWFn>(module, "AnalyseW")),
        open_(Find<f3::OpenWFn>(module, "OpenW")),
        info_(Find<f3::GetOpenPanelInfoWFn>(module, "GetOpenPanelInfoW")),
        find_(Find<f3::GetFindDataWFn>(module, "GetFindDataW")),
        free_(Find<f3::FreeFindDataWFn>(module, "FreeFindDataW")) {}

  bool complete() const { return analyse_ && open_ && info_ && find_ && free_; }

  // Runs the host's two steps: AnalyseW looks at the file, and the handle it returns goes to
  // OpenW. The structures point to one another and to name, so all must live until open_ returns.
  // A panel and its empty list are added together, which keeps one index good for both vectors.
  bool Open(const std::string& path) override {
    const std::wstring name = Wide(path);
    f3::AnalyseInfo analyse{};
    analyse.StructSize = sizeof analyse;
    analyse.FileName = name.c_str();
    f3::HANDLE analysed = analyse_(&analyse);
    if (analysed == nullptr) return false;
    f3::OpenAnalyseInfo open_analyse{sizeof(f3::OpenAnalyseInfo), &analyse, analysed};
    static const f3::TGuid kZero{};
    f3::OpenInfo open{};
    open.StructSize = sizeof open;
    open.OpenFrom = f3::OPEN_ANALYSE;
    open.Guid = &kZero;
    open.Data = reinterpret_cast<std::intptr_t>(&open_analyse);
    f3::HANDLE panel = open_(&open);
    // A null handle and -1 both count as a refusal, and neither takes up a panel index.
    if (panel == nullptr || panel == reinterpret_cast<f3::HANDLE>(-1)) return false;
    panels_.push_back(panel);
    lists_.emplace_back();
    return true;
  }

  std::size_t FindData(std::size_t panel, double& plugin_us) override {
    f3::GetFindDataInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = panels_[panel];
    const double start = NowUs();
    const std::intptr_t found = find_(&info);
    plugin_us += NowUs() - start;
    // On failure the list of the last good refresh stays, and the free call is not made.
    if (found != 1) return 0;
    // The host copies each item into its own list: the record, and every string it points
    // to, each custom column's too, into strings of its own (the file manager's are
    // std::wstring, which hold a short text in place).
    std::vector<TKeptItem> list(info.ItemsNumber);
    for (std::size_t i = 0; i < info.ItemsNumber; ++i) {
      const f3::PluginPanelItem& item = info.PanelItem[i];
      TKeptItem& kept = list[i];
      // This copies the pointers as they are; after free_ only the strings beside the record may
      // be read.
      kept.record = item;
      kept.name = Copy(item.FileName);
      kept.alternate_name = Copy(item.AlternateFileName);
      kept.description = Copy(item.Description);
      kept.owner = Copy(item.Owner);
      if (item.CustomColumnData != nullptr && item.CustomColumnNumber > 0) {
        kept.columns.reserve(item.CustomColumnNumber);
        for (std::size_t c = 0; c < item.CustomColumnNumber; ++c) {
          // A null column becomes an empty string, so columns[c] still matches column c.
          kept.columns.push_back(Copy(item.CustomColumnData[c]));
        }
      }
    }
    f3::FreeFindDataInfo free_info{};
    free_info.StructSize = sizeof free_info;
    free_info.hPanel = panels_[panel];
    free_info.PanelItem = info.PanelItem;
    free_info.ItemsNumber = info.ItemsNumber;
    // A second span, so that the copying above stays out of plugin_us.
    const double free_start = NowUs();
    free_(&free_info);
    plugin_us += NowUs() - free_start;
    // The move drops the panel's former list, a cost outside plugin_us but inside a caller's
    // timing of the whole refresh.
    lists_[panel] = std::move(list);
    return info.ItemsNumber;
  }

  bool PanelInfo(std::size_t panel) override {
    // Zeroed first, so a title the plugin leaves unset reads as null and gives false.
    f3::OpenPanelInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = panels_[panel];
    info_(&info);
    return info.PanelTitle != nullptr && info.PanelTitle[0] != 0;
  }

 private:
  f3::AnalyseWFn analyse_;
  f3::OpenWFn open_;
  f3::GetOpenPanelInfoWFn info_;
  f3::GetFindDataWFn find_;
  f3::FreeFindDataWFn free_;
  // One item as the host keeps it: the record, and copies of its strings.
  struct TKeptItem {
    f3::PluginPanelItem record;
    std::wstring name;
    std::wstring alternate_name;
    std::wstring description;
    std::wstring owner;
    std::vector<std::wstring> columns;
  };
  // Building a std::wstring from a null pointer is undefined, hence the test.
  static std::wstring Copy(const f3::TChar* text) {
    if (text == nullptr) return {};
    return std::wstring(text);
  }

  std::vector<f3::HANDLE> panels_;
  std::vector<std::vector<TKeptItem>> lists_;  // each panel's list, of its last refresh
};

}  // namespace

// The driver keeps bare function pointers into the module, which must stay loaded as long as the
// driver is used.
std::unique_ptr<TRedrawDriver> MakeFar3Driver(HMODULE module) {
  auto driver = std::make_unique<TFar3Driver>(module);
  if (!driver->complete()) return nullptr;
  return driver;
}

}  // namespace tolvan::bench
