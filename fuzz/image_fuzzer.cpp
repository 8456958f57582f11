// The fuzz target: any bytes as a disk image, read by the reader and through the exports of
// both front ends.
//
// Every input is checked against what the reader promises: a listed name extracts again to
// exactly its listed size, the bytes are the ones its chain holds, host names stay inside
// the destination folder, and the exports list and copy what the reader reads: FAR 1.x by
// name (the first entry of a name), FAR 3 by each item's own entry, its names through the
// character table.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "d64_format.h"
#include "file_layer.h"
#include "host_text.h"
#include "petscii.h"
#include "uaccess.h"
#include "ud64.h"
#include "ufar3.h"

namespace {

namespace fs = std::filesystem;
using tolvan::TD64;
using tolvan::TDirectoryItem;
using TBytes = std::vector<std::uint8_t>;

// A broken promise: libFuzzer keeps the input that got here.
void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "image_fuzzer: %s\n", what.c_str());
  std::abort();
}

// A chain walked here on the image's bytes by the rules alone: a loop, a track above 40 or
// the end of the image ends it as a bad chain. The bytes are gathered only when asked for.
struct TWalk {
  std::size_t length = 0;
  bool bad = false;
  TBytes data;
};

TWalk ReferenceWalk(const TBytes& image, tolvan::TTrackSector start, bool with_data) {
  TWalk walk;
  if (start == 0) return walk;
  std::uint8_t track = tolvan::TrackOf(start);
  std::uint8_t sector = tolvan::SectorOf(start);
  std::vector<bool> seen(tolvan::d64::kReachableSize / 256);
  for (;;) {
    if (track > tolvan::d64::kMaxTrack) break;
    const std::size_t pos = tolvan::TrackOffsets[track] + 256u * sector;
    if (seen[pos / 256]) break;
    seen[pos / 256] = true;
    if (pos + 2 > image.size()) break;
    const std::uint8_t next_track = image[pos];
    const std::uint8_t next_sector = image[pos + 1];
    const std::size_t chunk = next_track != 0 ? 254 : next_sector >= 2 ? next_sector - 1u : 0;
    if (pos + 2 + chunk > image.size()) break;
    walk.length += chunk;
    if (with_data) {
      walk.data.insert(walk.data.end(), image.begin() + static_cast<std::ptrdiff_t>(pos + 2),
                       image.begin() + static_cast<std::ptrdiff_t>(pos + 2 + chunk));
    }
    if (next_track == 0) return walk;
    track = next_track;
    sector = next_sector;
  }
  walk.bad = true;
  return walk;
}

// Windows opens a device, not a file, for these bases, whatever follows the first dot.
bool IsDeviceName(const std::string& host_name) {
  std::string base = host_name.substr(0, host_name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

// What the reader gives for one image.
struct TReading {
  bool readable = false;
  std::string title;
  std::vector<TDirectoryItem> items;
  std::map<std::string, TBytes> host_files;       // what copying every item leaves, by host name
  std::map<std::string, TBytes> far3_host_files;  // the same when each item is its own entry
};

TReading ReadWithTheReader(const TBytes& bytes) {
  TReading reading;
  TD64 image{TBytes(bytes)};
  std::int32_t count = 0;
  try {
    count = image.Count();
  } catch (const tolvan::TImageError&) {
    return reading;
  }
  reading.readable = true;
  reading.title = image.GetDiskName() + " [" + image.GetDiskId() + "]";
  Check(count >= 0 && count <= 254 * 8, "more entries than 254 directory sectors hold");

  // Every listed name finds its first entry again; a name held twice gives the first one.
  std::map<std::string, std::size_t> first_of_name;
  // Copying every item in listing order: the later item wins at one host name.
  std::map<std::string, std::size_t> copied_last;
  std::map<tolvan::TTrackSector, TWalk> walks;
  for (std::int32_t i = 0; i < count; ++i) {
    const TDirectoryItem item = image.GetItem(i);
    // Entries often share a start; the walk without its bytes is made once per start.
    auto [known, unknown] = walks.try_emplace(item.Start);
    if (unknown) known->second = ReferenceWalk(bytes, item.Start, false);
    const TWalk& walk = known->second;
    Check(item.Size == walk.length, "listed size is not the chain's data bytes");
    Check(image.ChainLength(item.Start) == item.Size, "ChainLength differs from Size");
    Check(image.BadChain() == walk.bad, "BadChain differs from the chain's end");
    if (walk.bad) Check(item.Name.starts_with(tolvan::kBadFileMark), "bad chain not marked");
    reading.items.push_back(item);

    const auto [first, fresh] = first_of_name.emplace(item.Name, reading.items.size() - 1);
    if (fresh) {
      const TBytes block = image.ExtractFile(item.Name);
      Check(image.LastFileSize() == item.Size, "LastFileSize is not the listed size");
      Check(block.size() == item.Size, "extracted block is not the listed size");
      Check(block == ReferenceWalk(bytes, item.Start, true).data,
            "extracted bytes are not the chain's bytes");
    }

    const std::string host = TD64::HostFileName(item.Name);
    Check(!host.empty() && host != "." && host != "..", "host name names no file: " + host);
    Check(host.find_first_of(std::string("/\\:\0", 4)) == std::string::npos,
          "host name holds a separator: " + host);
    Check(!IsDeviceName(host), "host name is a device: " + host);
    // The copy gets the first entry of the name: an empty one leaves the host file alone.
    if (reading.items[first->second].Size != 0) copied_last[host] = first->second;
  }
  for (const auto& [host, source] : copied_last) {
    reading.host_files[host] = image.ExtractFile(reading.items[source].Name);
  }
  // FAR 3 copies each item's own entry: the last item with data wins at a host name. Its
  // bytes come from the walk here, not from the reader.
  std::map<std::string, std::size_t> own_last;
  for (std::size_t i = 0; i < reading.items.size(); ++i) {
    if (reading.items[i].Size != 0) own_last[TD64::HostFileName(reading.items[i].Name)] = i;
  }
  std::map<tolvan::TTrackSector, TBytes> chain_bytes;
  for (const auto& [host, source] : own_last) {
    const tolvan::TTrackSector start = reading.items[source].Start;
    auto [known, unknown] = chain_bytes.try_emplace(start);
    if (unknown) known->second = ReferenceWalk(bytes, start, true).data;
    reading.far3_host_files[host] = known->second;
  }
  return reading;
}

// The scratch folder of this process, under TMPDIR: the image file and the destination
// folder. libFuzzer ends the process without running exit handlers, so whoever runs the
// fuzzer removes it (scripts/test-fuzz.sh gives it a TMPDIR of its own).
struct TScratch {
  fs::path root;
  fs::path image;
  fs::path out;
  HANDLE plugin = nullptr;
  HANDLE far3_panel = nullptr;
};

// Enter on the image in FAR 3: AnalyseW, then OpenW with its handle.
HANDLE OpenFar3(const std::string& path) {
  namespace far3 = tolvan::far3;
  const far3::TString name = far3::HostFromUtf8(path);
  far3::AnalyseInfo analyse{};
  analyse.StructSize = sizeof analyse;
  analyse.FileName = name.c_str();
  far3::OpenAnalyseInfo open_analyse{sizeof(far3::OpenAnalyseInfo), &analyse, AnalyseW(&analyse)};
  Check(open_analyse.Handle != nullptr, "FAR 3: a .d64 name is not accepted");
  far3::OpenInfo open{};
  open.StructSize = sizeof open;
  open.OpenFrom = far3::OPEN_ANALYSE;
  open.Data = reinterpret_cast<std::intptr_t>(&open_analyse);
  HANDLE panel = OpenW(&open);
  Check(panel != nullptr, "FAR 3: the panel does not open");
  return panel;
}

const TScratch& Scratch() {
  static const TScratch scratch = [] {
    TScratch s;
    std::string root_template = (fs::temp_directory_path() / "tolvan-fuzz-XXXXXX").string();
    Check(mkdtemp(root_template.data()) != nullptr, "cannot make the scratch folder");
    s.root = root_template;
    s.image = s.root / "image.d64";
    s.out = s.root / "out";
    fs::create_directory(s.out);
    std::string name = s.image.string();
    s.plugin = OpenFilePlugin(name.data(), nullptr, 0);
    Check(s.plugin != INVALID_HANDLE_VALUE, "a .d64 name is not accepted");
    s.far3_panel = OpenFar3(s.image.string());
    return s;
  }();
  return scratch;
}

TBytes ReadFile(const fs::path& path) {
  TBytes bytes(static_cast<std::size_t>(fs::file_size(path)));
  tolvan::TFile file = tolvan::TFile::OpenForReading(path.string());
  file.ReadExact(bytes.data(), bytes.size());
  return bytes;
}

std::map<std::string, TBytes> FilesIn(const fs::path& folder) {
  std::map<std::string, TBytes> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    Check(entry.is_regular_file() && !entry.is_symlink(),
          "not a plain file in the destination: " + entry.path().string());
    files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

void ClearFolder(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry);
}

void DriveTheExports(const TBytes& bytes, const TReading& reading) {
  const TScratch& s = Scratch();
  tolvan::WriteWholeFile(s.image.string(), bytes.data(), bytes.size());
  ClearFolder(s.out);

  OpenPluginInfo info;
  std::memset(&info, 0xCC, sizeof info);
  GetOpenPluginInfo(s.plugin, &info);
  Check(info.StructSize == sizeof(OpenPluginInfo), "StructSize");
  Check(info.CurDir != nullptr && info.CurDir[0] == 0, "CurDir is not empty");
  Check(info.PanelTitle != nullptr, "no panel title");
  Check(info.PanelTitle == (reading.readable ? reading.title : ""), "panel title");

  PluginPanelItem* items = reinterpret_cast<PluginPanelItem*>(&info);
  int count = -1;
  const int listed = GetFindData(s.plugin, &items, &count, 0);
  std::string dest = s.out.string();
  if (!reading.readable) {
    Check(listed == 0 && items == nullptr && count == 0, "unreadable image listed");
    PluginPanelItem item{};
    std::strcpy(item.FindData.cFileName, "X");
    Check(GetFiles(s.plugin, &item, 1, 0, dest.data(), 0) == 0, "unreadable image copied");
    Check(fs::is_empty(s.out), "a host file from an unreadable image");
  } else {
    Check(listed == 1 && items != nullptr, "readable image not listed");
    Check(static_cast<std::size_t>(count) == reading.items.size() + 1, "listing count");
    Check(std::strcmp(items[0].FindData.cFileName, "..") == 0, "no parent entry");
    for (std::size_t i = 0; i < reading.items.size(); ++i) {
      const FAR_FIND_DATA& f = items[i + 1].FindData;
      Check(f.cFileName == reading.items[i].Name, "listed name differs from the reader's");
      Check(f.nFileSizeLow == reading.items[i].Size && f.nFileSizeHigh == 0, "listed size");
    }
    Check(GetFiles(s.plugin, items, count, 0, dest.data(), 0) == 1, "copying every item failed");
    FreeFindData(s.plugin, items, count);
    Check(FilesIn(s.out) == reading.host_files, "copied files differ from the reader's data");
    Check(GetFiles(s.plugin, nullptr, 0, 0, dest.data(), 0) == 1, "copying nothing failed");
  }

  // Nothing is written beside the destination folder or into a folder below it.
  std::set<std::string> beside;
  for (const fs::directory_entry& entry : fs::directory_iterator(s.root)) {
    beside.insert(entry.path().filename().string());
  }
  Check(beside == std::set<std::string>{"image.d64", "out"}, "a file outside the destination");
  Check(ReadFile(s.image) == bytes, "the image changed");
}

// The FAR 3 panel on the same image file: the title and names through the character table,
// every item copied from its own entry.
void DriveTheFar3Exports(const TReading& reading) {
  namespace far3 = tolvan::far3;
  const TScratch& s = Scratch();
  ClearFolder(s.out);

  far3::OpenPanelInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = s.far3_panel;
  GetOpenPanelInfoW(&info);
  Check(info.Flags == (far3::OPIF_ADDDOTS | far3::OPIF_SHOWPRESERVECASE), "FAR 3: panel flags");
  Check(info.CurDir != nullptr && info.CurDir[0] == 0, "FAR 3: CurDir is not empty");
  Check(info.PanelTitle != nullptr, "FAR 3: no panel title");
  Check(info.PanelTitle == (reading.readable ? far3::DisplayText(reading.title) : far3::TString()),
        "FAR 3: panel title");

  far3::GetFindDataInfo find{};
  find.StructSize = sizeof find;
  find.hPanel = s.far3_panel;
  const std::intptr_t listed = GetFindDataW(&find);
  const far3::TString dest = far3::HostFromUtf8(s.out.string());
  far3::GetFilesInfo get{};
  get.StructSize = sizeof get;
  get.hPanel = s.far3_panel;
  get.DestPath = dest.c_str();
  if (!reading.readable) {
    Check(listed == 0 && find.PanelItem == nullptr && find.ItemsNumber == 0,
          "FAR 3: unreadable image listed");
    far3::PluginPanelItem item{};
    item.UserData.Data = reinterpret_cast<void*>(std::uintptr_t{0x80000000u});
    get.PanelItem = &item;
    get.ItemsNumber = 1;
    Check(GetFilesW(&get) == 0, "FAR 3: unreadable image copied");
    Check(fs::is_empty(s.out), "FAR 3: a host file from an unreadable image");
    return;
  }
  Check(listed == 1 && find.PanelItem != nullptr, "FAR 3: readable image not listed");
  Check(find.ItemsNumber == reading.items.size(), "FAR 3: listing count");
  for (std::size_t i = 0; i < reading.items.size(); ++i) {
    const far3::PluginPanelItem& item = find.PanelItem[i];
    Check(item.FileName == far3::DisplayText(reading.items[i].Name), "FAR 3: listed name");
    Check(item.FileSize == reading.items[i].Size, "FAR 3: listed size");
    Check(item.CustomColumnNumber == 2 && item.UserData.FreeData == nullptr, "FAR 3: item fields");
  }
  get.PanelItem = find.PanelItem;
  get.ItemsNumber = find.ItemsNumber;
  Check(GetFilesW(&get) == 1, "FAR 3: copying every item failed");
  far3::FreeFindDataInfo free_info{sizeof(far3::FreeFindDataInfo), s.far3_panel, find.PanelItem,
                                   find.ItemsNumber, nullptr};
  FreeFindDataW(&free_info);
  Check(FilesIn(s.out) == reading.far3_host_files, "FAR 3: copied files differ from the chains");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TBytes bytes(data, data + size);
  const TReading reading = ReadWithTheReader(bytes);
  DriveTheExports(bytes, reading);
  DriveTheFar3Exports(reading);
  Check(ReadFile(Scratch().image) == bytes, "the image changed");
  return 0;
}
