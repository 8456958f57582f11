// far3_settings: one store for the process, written out whole after each change.
#include "far3_settings.h"

#include <fstream>
#include <map>
#include <stdexcept>

#include "wide_text.h"

namespace tolvan::host {
namespace {

// The map is ordered, so WriteOut lists the names sorted, whatever order they were set in.
std::map<std::string, std::uint64_t> values;
// While this is empty, settings live in memory only and WriteOut does nothing.
std::string settings_file;
// One fixed value serves every SCTL_CREATE; it is only compared, never dereferenced.
const far3::HANDLE kHandle = reinterpret_cast<far3::HANDLE>(std::intptr_t{0x5E7});

void WriteOut() {
  if (settings_file.empty()) return;
  std::ofstream out(settings_file, std::ios::binary | std::ios::trunc);
  for (const auto& [name, value] : values) out << name << '=' << value << '\n';
  // Flushing first makes errors in buffered output show in the stream state tested next.
  out.flush();
  if (!out) throw std::runtime_error("cannot write the settings file " + settings_file);
}

std::string NameOf(const far3::TChar* text) {
  std::u16string units;
  for (const far3::TChar* p = text; p != nullptr && *p != 0; ++p) {
    units.push_back(static_cast<char16_t>(*p));
  }
  return TextFromWide(units);
}

}  // namespace

void UseSettingsFile(const std::string& path) {
  // Kept even if the file is not there yet, so that the first change creates it.
  settings_file = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // nothing kept yet
  std::string line;
  while (std::getline(in, line)) {
    // The first '=' splits the line: "Level=5" sets Level to 5. A line without one is skipped, and
    // a repeated name keeps its last number.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    try {
      values[line.substr(0, equals)] = std::stoull(line.substr(equals + 1));
    } catch (const std::exception&) {
      throw std::runtime_error("the settings file " + path +
                               " holds a line that is no NAME=NUMBER");
    }
  }
  // Reaching the end of the file also stops the loop, but only a real read error sets bad.
  if (in.bad()) throw std::runtime_error("cannot read the settings file " + path);
}

void SetSetting(const std::string& name, std::uint64_t value) {
  // Memory changes before the write, so SCTL_GET sees the new number even if WriteOut throws.
  values[name] = value;
  WriteOut();
}

std::intptr_t TOLVAN_FAR3_WINAPI Far3SettingsControl(far3::HANDLE handle, std::int32_t command,
                                                     std::intptr_t /*param1*/, void* param2) {
  // Exceptions must not pass into the plugin that made the call; each one, such as a failed write
  // from SetSetting, becomes 0.
  try {
    switch (command) {
      case far3::SCTL_CREATE: {
        auto* create = static_cast<far3::FarSettingsCreate*>(param2);
        if (create == nullptr || create->StructSize < sizeof(far3::FarSettingsCreate)) return 0;
        create->Handle = kHandle;
        return 1;
      }
      case far3::SCTL_FREE:
        // SCTL_CREATE allocates nothing, so there is nothing to release and the handle stays
        // usable.
        return handle == kHandle ? 1 : 0;
      case far3::SCTL_GET:
      case far3::SCTL_SET: {
        auto* item = static_cast<far3::FarSettingsItem*>(param2);
        // Reading and writing share these conditions: only numbers directly under root 0 are
        // served.
        if (handle != kHandle || item == nullptr ||
            item->StructSize < sizeof(far3::FarSettingsItem) || item->Root != 0 ||
            item->Type != far3::FST_QWORD) {
          return 0;
        }
        const std::string name = NameOf(item->Name);
        if (command == far3::SCTL_SET) {
          SetSetting(name, item->Value.Number);
          return 1;
        }
        // Looked up with find, because operator[] would add an unknown name as 0 and the next
        // write would save it.
        const auto found = values.find(name);
        if (found == values.end()) return 0;
        item->Value.Number = found->second;
        return 1;
      }
      default:
        return 0;
    }
  } catch (...) {
    return 0;
  }
}

}  // namespace tolvan::host
