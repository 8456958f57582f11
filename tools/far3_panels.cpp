// far3_panels: one active panel for the whole program, as a command drives one panel.
#include "far3_panels.h"

#include <cstring>
#include <utility>
#include <vector>

#include "far3_text.h"
#include "host_os.h"
#include "wide_text.h"

namespace tolvan::host {
namespace {

// These three are set together by SetActivePanel and read back by Far3PanelControl when the plugin
// calls in. The item is only pointed to, so nothing here keeps it alive.
far3::HANDLE active_panel = nullptr;
far3::TGuid active_owner{};
const far3::PluginPanelItem* current_item = nullptr;
std::vector<TShownText> viewed;
std::vector<far3::PluginPanelItem> selection;

// The most a viewed file is read.
constexpr std::size_t kMaxViewed = std::size_t{64} << 20;

// The current item into get's room: the record, then its name; the size it needs.
std::intptr_t CopyCurrentItem(far3::FarGetPluginPanelItem* get) {
  // Zero tells the plugin there is no current item; otherwise the result is a size, whether or not
  // anything was copied.
  if (current_item == nullptr) return 0;
  const std::u16string name = Units(current_item->FileName);
  // One block holds the record and the name with its terminator: "a.txt" adds 6 units to the size
  // of the record.
  const std::size_t size = sizeof(far3::PluginPanelItem) + (name.size() + 1) * sizeof(far3::TChar);
  // A plugin can call first with no room to learn the size, allocate that much and call again;
  // nothing is written until the block is big enough.
  if (get == nullptr || get->Item == nullptr || get->Size < size) {
    return static_cast<std::intptr_t>(size);
  }
  far3::PluginPanelItem copy = *current_item;
  // Item + 1 steps over one whole record, so the name starts right behind it in the plugin's
  // block.
  auto* text = reinterpret_cast<far3::TChar*>(get->Item + 1);
  for (std::size_t i = 0; i < name.size(); ++i) text[i] = static_cast<far3::TChar>(name[i]);
  text[name.size()] = 0;
  // The name must point into the plugin's block, so that it stays valid independently of the
  // session's item.
  copy.FileName = text;
  // The size counts the file name alone, so the other pointers are cleared rather than left
  // pointing at the session's memory.
  copy.AlternateFileName = copy.Description = copy.Owner = nullptr;
  copy.CustomColumnData = nullptr;
  copy.CustomColumnNumber = 0;
  *get->Item = copy;
  return static_cast<std::intptr_t>(size);
}

}  // namespace

void SelectInPanel(std::vector<far3::PluginPanelItem> items) { selection = std::move(items); }

void SetActivePanel(far3::HANDLE plugin_panel, const far3::TGuid& owner,
                    const far3::PluginPanelItem* current) {
  active_panel = plugin_panel;
  active_owner = owner;
  current_item = current;
}

std::intptr_t TOLVAN_FAR3_WINAPI Far3PanelControl(far3::HANDLE panel, std::int32_t command,
                                                  std::intptr_t param1, void* param2) {
  // Answered before the checks below, so these two succeed for any panel handle and with a null
  // param2.
  if (command == far3::FCTL_UPDATEPANEL || command == far3::FCTL_REDRAWPANEL) return 1;
  if (panel != far3::PANEL_ACTIVE || param2 == nullptr) return 0;
  if (command == far3::FCTL_GETSELECTEDPANELITEM) {
    if (param1 < 0 || static_cast<std::size_t>(param1) >= selection.size()) return 0;
    auto* get = static_cast<far3::FarGetPluginPanelItem*>(param2);
    // Unlike CopyCurrentItem, this size leaves out the name, because the record is copied with its
    // pointers unchanged.
    constexpr auto kSize = static_cast<std::intptr_t>(sizeof(far3::PluginPanelItem));
    if (get->Item == nullptr || get->Size < sizeof(far3::PluginPanelItem)) return kSize;
    // The texts stay the session's, which keeps them while the plugin works.
    *get->Item = selection[static_cast<std::size_t>(param1)];
    return kSize;
  }
  if (command == far3::FCTL_GETPANELINFO) {
    auto* info = static_cast<far3::PanelInfo*>(param2);
    // The plugin's StructSize must be tested before the record is reset, since the reset wipes it;
    // it is then set again.
    if (info->StructSize < sizeof(far3::PanelInfo)) return 0;
    *info = far3::PanelInfo{};
    info->StructSize = sizeof(far3::PanelInfo);
    info->PluginHandle = active_panel;
    info->OwnerGuid = active_owner;
    return 1;
  }
  if (command == far3::FCTL_GETCURRENTPANELITEM) {
    auto* get = static_cast<far3::FarGetPluginPanelItem*>(param2);
    if (get->StructSize < sizeof(far3::FarGetPluginPanelItem)) return 0;
    return CopyCurrentItem(get);
  }
  return 0;
}

std::intptr_t TOLVAN_FAR3_WINAPI Far3Viewer(const far3::TChar* file_name, const far3::TChar* title,
                                            std::intptr_t, std::intptr_t, std::intptr_t,
                                            std::intptr_t, std::uint64_t flags, std::uintptr_t) {
  const std::string path = TextFromWide(Units(file_name));
  if (KindOf(path) != TPathKind::kFile) return 0;
  const std::vector<unsigned char> bytes = ReadFileStart(path, kMaxViewed);
  // The bytes are kept as read, with no conversion by code page.
  viewed.push_back({TextFromWide(Units(title)), std::string(bytes.begin(), bytes.end())});
  // Removal comes after the text is stored, so what TakeViewed returns does not depend on the
  // file. The file goes first, since its folder can be empty only then.
  if ((flags & far3::VF_DELETEONCLOSE) != 0) {
    RemoveHostFile(path);
    // Either separator counts: "/tmp/x/a.txt" gives the folder "/tmp/x". A bare file name has no
    // folder to remove.
    const std::size_t cut = path.find_last_of("/\\");
    if (cut != std::string::npos) RemoveEmptyHostFolder(path.substr(0, cut));
  }
  return 1;
}

std::vector<TShownText> TakeViewed() {
  std::vector<TShownText> taken;
  // Swapping with an empty vector hands the texts over without copying and leaves viewed empty for
  // the next command.
  taken.swap(viewed);
  return taken;
}

}  // namespace tolvan::host
