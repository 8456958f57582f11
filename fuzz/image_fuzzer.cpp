// The fuzz target: any bytes as a disk image, read by the reader and through the exports of
// both front ends, and as a T64 tape, read by the tape reader.
//
// Every input is checked against what the reader promises: a listed name extracts again to
// exactly its listed size, the bytes are the ones its chain holds, host names stay inside
// the destination folder, and the exports list and copy what the reader reads: FAR 1.x by
// name (the first entry of a name), FAR 3 by each item's own entry, its names through the
// character table.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "basic_listing.h"
#include "d64_format.h"
#include "directory_listing.h"
#include "disk_format.h"
#include "disk_image.h"
#include "edit_step.h"
#include "host_names.h"
#include "host_text.h"
#include "petscii.h"
#include "petscii_text.h"
#include "t64_format.h"
#include "t64_tape.h"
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

// A file's views in both character sets: a BASIC listing exactly where the load address
// is a BASIC program's, whole lines, each view bounded by what it was made of (a listing
// by the 64 KB a program can reach).
void CheckTheViews(const TBytes& file) {
  namespace views = tolvan::views;
  for (const views::TCharset set :
       {views::TCharset::kUpperGraphics, views::TCharset::kLowerUpper}) {
    const std::optional<views::TBasicListing> listing = views::ListBasic(file, set);
    const bool basic = file.size() >= 2 && views::DialectOfLoadAddress(
                                               static_cast<std::uint16_t>(file[0] | file[1] << 8));
    Check(listing.has_value() == basic, "a BASIC listing for no BASIC program, or none for one");
    if (listing) {
      Check(listing->text.empty() || listing->text.back() == '\n', "a listing's last line unended");
      Check(listing->text.size() <= 10 * std::min<std::size_t>(file.size(), 0x10000),
            "a listing longer than its bytes allow");
    }
    Check(views::PetsciiText(file, set).size() <= 8 * file.size(),
          "a text longer than its bytes allow");
  }
}

// The directory as the C64 lists it: its header, a line per entry, the blocks free where the
// BAM gives them.
void CheckTheDirectoryListing(tolvan::TDiskImage& image, bool drive_1581) {
  const std::string text =
      tolvan::views::DirectoryListing(image, drive_1581, tolvan::views::TCharset::kUpperGraphics);
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  Check(lines == 1 + image.Items().size() + (image.BlocksFree() ? 1 : 0),
        "the directory listing's lines are not its entries'");
}

// A chain walked here on the image's bytes by the rules alone: a loop, a track above 40 or
// the end of the image ends it as a bad chain. Each sector's data bytes go to take, in
// order, where they lie in the image.
struct TWalk {
  std::size_t length = 0;
  bool bad = false;
};

// The highest track a chain reaches: the FAR 1.x reading stops above 40, the FAR 3 one,
// which reads the larger images too, above 42.
constexpr int kFar1MaxTrack = tolvan::d64::kMaxTrack;
constexpr int kFar3MaxTrack = tolvan::cbm::kD64.MaxTrack;

template <typename TTake>
TWalk ReferenceWalk(const TBytes& image, tolvan::TTrackSector start, TTake take,
                    int max_track = kFar1MaxTrack) {
  TWalk walk;
  if (start == 0) return walk;
  std::uint8_t track = tolvan::TrackOf(start);
  std::uint8_t sector = tolvan::SectorOf(start);
  std::vector<bool> seen(tolvan::cbm::SectorsOfTracks(tolvan::cbm::kD64, kFar3MaxTrack) + 256);
  for (;;) {
    if (track > max_track) break;
    const std::size_t pos =
        (track == 0 ? 0 : tolvan::cbm::FirstSectorOfTrack(tolvan::cbm::kD64, track) * 256u) +
        256u * sector;
    if (seen[pos / 256]) break;
    seen[pos / 256] = true;
    if (pos + 2 > image.size()) break;
    const std::uint8_t next_track = image[pos];
    const std::uint8_t next_sector = image[pos + 1];
    const std::size_t chunk = next_track != 0 ? 254 : next_sector >= 2 ? next_sector - 1u : 0;
    if (pos + 2 + chunk > image.size()) break;
    walk.length += chunk;
    take(image.data() + pos + 2, chunk);
    if (next_track == 0) return walk;
    track = next_track;
    sector = next_sector;
  }
  walk.bad = true;
  return walk;
}

TWalk ReferenceWalk(const TBytes& image, tolvan::TTrackSector start,
                    int max_track = kFar1MaxTrack) {
  return ReferenceWalk(
      image, start, [](const std::uint8_t*, std::size_t) {}, max_track);
}

// Whether block holds exactly the data bytes of the chain from start. They are compared in
// place, with no copy of the chain: a costly image asks this thousands of times, and every
// block freed under AddressSanitizer stays in its quarantine for a while.
bool HoldsTheChain(const TBytes& image, tolvan::TTrackSector start, const TBytes& block,
                   int max_track = kFar1MaxTrack) {
  std::size_t at = 0;
  bool same = true;
  ReferenceWalk(
      image, start,
      [&](const std::uint8_t* data, std::size_t n) {
        // An empty block may have no storage at all, which memcmp must not be given.
        same = same && n <= block.size() - at &&
               (n == 0 || std::memcmp(block.data() + at, data, n) == 0);
        at += n;
      },
      max_track);
  return same && at == block.size();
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
  // The info panel's figures: the entries' blocks, and the BAM's blocks free.
  std::uint64_t blocks_used = 0;
  std::optional<std::uint32_t> blocks_free;
  // What copying every item leaves, by host name: the item whose bytes the file holds. Only
  // the index is kept, since the costliest images copy hundreds of megabytes.
  std::map<std::string, std::size_t> host_files;
  // The same for FAR 3, which copies each item's own entry, one of 0 bytes too (as an empty
  // file): the last item wins.
  std::map<std::string, std::size_t> far3_host_files;
  // The highest track the reading's chains reach.
  int max_track = kFar1MaxTrack;
};

// What the FAR 3 panel reads from the same bytes: the D64 format's reading, whose chains
// reach tracks 41 and 42 and whose blocks free count an extended BAM.
TReading ReadAsTheFar3PanelDoes(const TBytes& bytes) {
  TReading reading;
  reading.max_track = kFar3MaxTrack;
  std::unique_ptr<tolvan::TDiskImage> image =
      tolvan::OpenDiskImage(TBytes(bytes), tolvan::TImageKind::kD64);
  try {
    image->Items();
  } catch (const tolvan::TImageError&) {
    return reading;
  }
  reading.readable = true;
  reading.title = image->DiskName() + " [" + image->DiskId() + "]";
  reading.blocks_free = image->BlocksFree();
  for (const TDirectoryItem& item : image->Items()) {
    const TWalk walk = ReferenceWalk(bytes, item.Start, kFar3MaxTrack);
    Check(item.Size == walk.length, "FAR 3 reading: listed size is not the chain's data bytes");
    Check(walk.bad == item.Name.starts_with(tolvan::kBadFileMark),
          "FAR 3 reading: a bad chain is not marked, or a good one is");
    reading.items.push_back(item);
    reading.blocks_used += item.Blocks;
    reading.far3_host_files[tolvan::far3::HostFileNameOf(item)] = reading.items.size() - 1;
  }
  return reading;
}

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
  reading.blocks_free = image.BlocksFree();
  Check(count >= 0 && count <= 254 * 8, "more entries than 254 directory sectors hold");

  // Every listed name finds its first entry again; a name held twice gives the first one.
  std::map<std::string, std::size_t> first_of_name;
  std::map<tolvan::TTrackSector, TWalk> walks;
  for (std::int32_t i = 0; i < count; ++i) {
    const TDirectoryItem item = image.GetItem(i);
    // Entries often share a start; the walk without its bytes is made once per start.
    auto [known, unknown] = walks.try_emplace(item.Start);
    if (unknown) known->second = ReferenceWalk(bytes, item.Start);
    const TWalk& walk = known->second;
    Check(item.Size == walk.length, "listed size is not the chain's data bytes");
    Check(image.ChainLength(item.Start) == item.Size, "ChainLength differs from Size");
    Check(image.BadChain() == walk.bad, "BadChain differs from the chain's end");
    if (walk.bad) Check(item.Name.starts_with(tolvan::kBadFileMark), "bad chain not marked");
    reading.items.push_back(item);
    reading.blocks_used += item.Blocks;

    const auto [first, fresh] = first_of_name.emplace(item.Name, reading.items.size() - 1);
    if (fresh) {
      const TBytes block = image.ExtractFile(item.Name);
      Check(image.LastFileSize() == item.Size, "LastFileSize is not the listed size");
      Check(block.size() == item.Size, "extracted block is not the listed size");
      Check(HoldsTheChain(bytes, item.Start, block), "extracted bytes are not the chain's bytes");
    }

    const std::string host = TD64::HostFileName(item.Name);
    Check(!host.empty() && host != "." && host != "..", "host name names no file: " + host);
    Check(host.find_first_of(std::string("/\\:\0", 4)) == std::string::npos,
          "host name holds a separator: " + host);
    Check(!IsDeviceName(host), "host name is a device: " + host);
    Check(host.ends_with(".prg") || host.ends_with(".PRG"), "host name ends in no .prg: " + host);
    // Copying every item in listing order: the later item wins at one host name. The copy
    // gets the first entry of the name: an empty one leaves the host file alone.
    if (reading.items[first->second].Size != 0) reading.host_files[host] = first->second;
    reading.far3_host_files[tolvan::far3::HostFileNameOf(item)] = reading.items.size() - 1;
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
    s.far3_panel = OpenFar3(s.image.string());
    Check(s.plugin != INVALID_HANDLE_VALUE, "a .d64 name is not accepted");
    return s;
  }();
  return scratch;
}

// The scratch files are read and written here, not through the file layer, so that how
// the plugin comes to write its files (in place, or through a temporary file renamed over
// an existing one) changes nothing for the target.
void WriteWholeFile(const fs::path& path, const TBytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr, "cannot create " + path.string());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  Check(std::fclose(file) == 0 && written, "cannot write " + path.string());
}

// Reads a whole file into bytes, whose storage is kept from file to file.
void ReadWholeFile(const fs::path& path, TBytes& bytes) {
  bytes.resize(static_cast<std::size_t>(fs::file_size(path)));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  Check(file != nullptr, "cannot open " + path.string());
  const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  Check(read, "cannot read " + path.string());
}

// One buffer for every file read: see HoldsTheChain.
TBytes& ReadBuffer() {
  static TBytes buffer;
  return buffer;
}

// The destination holds exactly the expected host files (host_files: the item each one's
// bytes come from), each with the reader's data: the bytes of its item's chain, which the
// reader's extraction of that item gave. One file is read at a time: holding every copy at
// once took more than the fuzzer's memory limit on the costliest images. A temporary file
// left behind is a name no item gives.
void CheckTheCopies(const fs::path& folder, const TBytes& bytes, const TReading& reading,
                    const std::map<std::string, std::size_t>& host_files) {
  std::size_t found = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    Check(entry.is_regular_file() && !entry.is_symlink(),
          "not a plain file in the destination: " + entry.path().string());
    const std::string host = entry.path().filename().string();
    const auto expected = host_files.find(host);
    Check(expected != host_files.end(), "a host file that no item gives: " + host);
    const TDirectoryItem& item = reading.items[expected->second];
    Check(entry.file_size() == item.Size, "copied size differs from the listed size: " + host);
    ReadWholeFile(entry.path(), ReadBuffer());
    Check(HoldsTheChain(bytes, item.Start, ReadBuffer(), reading.max_track),
          "copied file differs from the reader's data: " + host);
    ++found;
  }
  // Every name found was expected, and a folder holds a name once.
  if (found == host_files.size()) return;
  for (const auto& expected : host_files) {
    Check(fs::exists(folder / expected.first),
          "a host file missing from the destination: " + expected.first);
  }
  Check(false, "a host file missing from the destination");
}

void ClearFolder(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry);
}

// Nothing is written beside the destination folder or into a folder below it, and the
// image is as it was.
void CheckNothingElseChanged(const TBytes& bytes) {
  const TScratch& s = Scratch();
  std::set<std::string> beside;
  for (const fs::directory_entry& entry : fs::directory_iterator(s.root)) {
    beside.insert(entry.path().filename().string());
  }
  Check(beside == std::set<std::string>{"image.d64", "out"}, "a file outside the destination");
  ReadWholeFile(s.image, ReadBuffer());
  Check(ReadBuffer() == bytes, "the image changed");
}

void DriveTheExports(const TBytes& bytes, const TReading& reading) {
  const TScratch& s = Scratch();
  WriteWholeFile(s.image, bytes);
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
    CheckTheCopies(s.out, bytes, reading, reading.host_files);
    Check(GetFiles(s.plugin, nullptr, 0, 0, dest.data(), 0) == 1, "copying nothing failed");
  }

  CheckNothingElseChanged(bytes);
}

// The FAR 3 panel on the same image file: the title and names through the character table,
// every item copied from its own entry.
void DriveTheFar3Exports(const TBytes& bytes, const TReading& reading) {
  namespace far3 = tolvan::far3;
  const TScratch& s = Scratch();
  ClearFolder(s.out);

  far3::OpenPanelInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = s.far3_panel;
  GetOpenPanelInfoW(&info);
  const bool figure = reading.readable && reading.blocks_free.has_value();
  Check(info.Flags == (far3::OPIF_ADDDOTS | far3::OPIF_SHOWPRESERVECASE |
                       (figure ? far3::OPIF_USEFREESIZE : 0)),
        "FAR 3: panel flags");
  Check(info.FreeSize == (figure ? std::uint64_t{*reading.blocks_free} * 254 : 0),
        "FAR 3: free size");
  Check(info.InfoLinesNumber == (!reading.readable ? 0u
                                 : figure          ? 8u
                                                   : 7u),
        "FAR 3: number of info lines");
  if (reading.readable) {
    Check(info.InfoLines[5].Data == far3::HostFromAscii(std::to_string(reading.items.size())),
          "FAR 3: info line of the files");
    Check(info.InfoLines[6].Data == far3::HostFromAscii(std::to_string(reading.blocks_used)),
          "FAR 3: info line of the blocks used");
  }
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
  } else {
    Check(listed == 1 && find.PanelItem != nullptr, "FAR 3: readable image not listed");
    Check(find.ItemsNumber == reading.items.size(), "FAR 3: listing count");
    for (std::size_t i = 0; i < reading.items.size(); ++i) {
      const far3::PluginPanelItem& item = find.PanelItem[i];
      Check(item.FileName == far3::DisplayText(reading.items[i].Name), "FAR 3: listed name");
      Check(item.FileSize == reading.items[i].Size, "FAR 3: listed size");
      Check(item.CustomColumnNumber == 2 && item.UserData.FreeData == nullptr,
            "FAR 3: item fields");
    }
    get.PanelItem = find.PanelItem;
    get.ItemsNumber = find.ItemsNumber;
    Check(GetFilesW(&get) == 1, "FAR 3: copying every item failed");
    far3::FreeFindDataInfo free_info{sizeof(far3::FreeFindDataInfo), s.far3_panel, find.PanelItem,
                                     find.ItemsNumber, nullptr};
    FreeFindDataW(&free_info);
    CheckTheCopies(s.out, bytes, reading, reading.far3_host_files);
  }
  CheckNothingElseChanged(bytes);
}

// Every disk format through OpenDiskImage: the kind the input's size tells (a D71's or a
// D81's standard size, or else a D64), and the D71 and D81 rules on any input through the
// reader itself, which needs no standard size. Each directory is checked against a walk by
// the format's rules alone, and every sub-directory is entered, as deep as they nest.
struct TFormatPlaces {
  std::vector<std::uint32_t> first;  // the sector index of each track's sector 0
  int max_track = 0;
};

TFormatPlaces PlacesOf(const tolvan::cbm::TDiskFormat& format) {
  TFormatPlaces p;
  p.max_track = format.MaxTrack;
  p.first.resize(static_cast<std::size_t>(format.MaxTrack) + 1);
  for (int t = 1; t <= format.MaxTrack; ++t) {
    p.first[static_cast<std::size_t>(t)] = tolvan::cbm::FirstSectorOfTrack(format, t);
  }
  p.first[0] = p.first[1];
  return p;
}

// The chain from start by the format's rules: its data bytes, compared with block in
// place, and whether it ends bad.
TWalk FormatWalk(const TBytes& image, const TFormatPlaces& p, tolvan::TTrackSector start,
                 const TBytes* block, bool& same) {
  TWalk walk;
  same = true;
  if (start == 0) return walk;
  std::uint8_t track = tolvan::TrackOf(start);
  std::uint8_t sector = tolvan::SectorOf(start);
  std::vector<bool> seen(p.first.back() + 256);
  for (;;) {
    if (track > p.max_track) break;
    const std::size_t index = p.first[track] + sector;
    if (seen[index]) break;
    seen[index] = true;
    const std::size_t pos = index * 256;
    if (pos + 2 > image.size()) break;
    const std::uint8_t next_track = image[pos];
    const std::uint8_t next_sector = image[pos + 1];
    const std::size_t chunk = next_track != 0 ? 254 : next_sector >= 2 ? next_sector - 1u : 0;
    if (pos + 2 + chunk > image.size()) break;
    if (block != nullptr) {
      same = same && walk.length + chunk <= block->size() &&
             (chunk == 0 ||
              std::memcmp(block->data() + walk.length, image.data() + pos + 2, chunk) == 0);
    }
    walk.length += chunk;
    if (next_track == 0) {
      if (block != nullptr) same = same && walk.length == block->size();
      return walk;
    }
    track = next_track;
    sector = next_sector;
  }
  if (block != nullptr) same = same && walk.length == block->size();
  walk.bad = true;
  return walk;
}

// Lists the directory at path (indexes of sub-directories from the root) and checks each
// entry; then every sub-directory in it, one level deeper.
void CheckFormatDirectory(const TBytes& bytes, const tolvan::cbm::TDiskFormat& format,
                          std::optional<tolvan::TImageKind> kind,
                          const std::vector<std::int32_t>& path) {
  Check(path.size() <= 40, "sub-directories nest deeper than the tracks allow");
  std::unique_ptr<tolvan::TDiskImage> via_kind;
  std::optional<TD64> direct;
  if (kind) {
    via_kind = tolvan::OpenDiskImage(TBytes(bytes), *kind);
  } else {
    direct.emplace(TBytes(bytes), format);
  }
  auto items = [&]() -> const std::vector<TDirectoryItem>& {
    return via_kind ? via_kind->Items() : direct->Items();
  };
  auto extract = [&](std::int32_t i) {
    return via_kind ? via_kind->ExtractItem(i) : direct->ExtractItem(i);
  };
  auto enter = [&](std::int32_t i) {
    return via_kind ? via_kind->EnterFolder(i) : direct->EnterFolder(i);
  };
  try {
    items();
  } catch (const tolvan::TImageError&) {
    return;
  }
  for (std::size_t level = 0; level < path.size(); ++level) {
    // A sub-directory whose directory runs past the image is not entered, and the reader
    // stays in its parent.
    const std::vector<TDirectoryItem> parent = items();
    try {
      Check(enter(path[level]), "a listed sub-directory cannot be entered");
    } catch (const tolvan::TImageError&) {
      Check(level + 1 == path.size(), "a sub-directory entered once cannot be entered again");
      Check(items().size() == parent.size(), "a failed entry changed the directory");
      return;
    }
  }
  if (via_kind) {
    via_kind->BlocksFree();
    Check(via_kind->FormatText().starts_with(format.Name), "format text names another format");
    try {
      CheckTheDirectoryListing(*via_kind, format.Zones == tolvan::cbm::TZones::k1581);
    } catch (const tolvan::TImageError&) {
      // The header of a directory the image cuts short: the panel's own listing says so.
    }
  } else {
    direct->BlocksFree();
  }
  const TFormatPlaces places = PlacesOf(format);
  const std::vector<TDirectoryItem> listed = items();
  Check(listed.size() <= 255 * 8, "more entries than a system track's sectors hold");
  std::set<tolvan::TTrackSector> extracted;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const TDirectoryItem& item = listed[i];
    const auto index = static_cast<std::int32_t>(i);
    const bool partition =
        format.Zones == tolvan::cbm::TZones::k1581 && (item.FileType & 0x0F) == 5;
    if (item.Folder) {
      Check(partition && item.Size == 0, "a folder that is no partition");
      std::vector<std::int32_t> deeper = path;
      deeper.push_back(index);
      CheckFormatDirectory(bytes, format, kind, deeper);
      continue;
    }
    if (partition) {
      // The run of sectors from its start, as far as the image and the last track hold it.
      const std::uint8_t track = tolvan::TrackOf(item.Start);
      std::size_t held = 0;
      std::size_t first = 0;
      if (track != 0 && track <= format.MaxTrack) {
        first = places.first[track] + tolvan::SectorOf(item.Start);
        const std::size_t end = std::min<std::size_t>(
            bytes.size() / 256, tolvan::cbm::SectorsOfTracks(format, format.MaxTrack));
        held = std::min<std::size_t>(item.Blocks, first < end ? end - first : 0);
      }
      Check(item.Size == held * 256, "a partition's size is not its sectors'");
      if (held < item.Blocks || track == 0 || track > format.MaxTrack) {
        Check(item.Name.starts_with(tolvan::kBadFileMark), "a cut partition not marked");
      }
      const TBytes block = extract(index);
      CheckTheViews(block);
      Check(block.size() == item.Size &&
                (block.empty() ||
                 std::memcmp(block.data(), bytes.data() + first * 256, block.size()) == 0),
            "a partition's bytes are not its sectors'");
      continue;
    }
    bool same = true;
    const bool fresh = extracted.insert(item.Start).second;
    const TBytes block = fresh ? extract(index) : TBytes();
    if (fresh) CheckTheViews(block);
    const TWalk walk = FormatWalk(bytes, places, item.Start, fresh ? &block : nullptr, same);
    Check(item.Size == walk.length, "listed size is not the chain's data bytes (format)");
    if (walk.bad)
      Check(item.Name.starts_with(tolvan::kBadFileMark), "bad chain not marked (format)");
    Check(same, "extracted bytes are not the chain's bytes (format)");
  }
}

void ReadEveryFormat(const TBytes& bytes) {
  namespace cbm = tolvan::cbm;
  const auto standard = [&](const cbm::TDiskFormat& f) {
    return bytes.size() == f.Sizes[0].Bytes || bytes.size() == f.Sizes[0].BytesWithErrors;
  };
  const tolvan::TImageKind kind = standard(cbm::kD71)   ? tolvan::TImageKind::kD71
                                  : standard(cbm::kD81) ? tolvan::TImageKind::kD81
                                                        : tolvan::TImageKind::kD64;
  const cbm::TDiskFormat& format = kind == tolvan::TImageKind::kD71   ? cbm::kD71
                                   : kind == tolvan::TImageKind::kD81 ? cbm::kD81
                                                                      : cbm::kD64;
  CheckFormatDirectory(bytes, format, kind, {});
  if (kind != tolvan::TImageKind::kD71) CheckFormatDirectory(bytes, cbm::kD71, std::nullopt, {});
  if (kind != tolvan::TImageKind::kD81) CheckFormatDirectory(bytes, cbm::kD81, std::nullopt, {});
}

// The same bytes as a T64 tape, read from memory: a file that starts with the signature and
// holds the header is readable, any other is refused. The items are the used slots in
// order, each extracting to its own load address and then bytes that lie at its offset,
// within the archive and before the next file's data; never more than the address claims,
// save for CONV64's end address and an end below the start, which claim nothing.
void CheckTheTapeReader(const TBytes& bytes) {
  namespace t64 = tolvan::t64;
  std::unique_ptr<tolvan::TDiskImage> tape = tolvan::OpenTapeImage(TBytes(bytes));
  const bool signed_tape = bytes.size() >= 3 && std::memcmp(bytes.data(), "C64", 3) == 0;
  try {
    tape->Items();
  } catch (const tolvan::TImageError&) {
    Check(!signed_tape || bytes.size() < t64::kHeaderSize, "tape: a T64 archive refused");
    return;
  }
  Check(signed_tape && bytes.size() >= t64::kHeaderSize, "tape: no T64 archive read");
  const auto word = [&](std::size_t pos) { return bytes[pos] | bytes[pos + 1] << 8; };
  const std::size_t slots = static_cast<std::size_t>(word(t64::kSlotCountOfs));
  const std::size_t fitting = (bytes.size() - t64::kHeaderSize) / t64::kEntrySize;
  const std::vector<TDirectoryItem>& items = tape->Items();
  CheckTheDirectoryListing(*tape, false);
  Check(items.size() <= std::min<std::size_t>(slots != 0 ? slots : 0xFFFF, fitting),
        "tape: more items than slots");
  std::vector<std::uint32_t> offsets;
  std::vector<std::size_t> listed;
  for (std::size_t k = 0; listed.size() < items.size(); ++k) {
    Check(k < fitting, "tape: an item without a slot");
    const std::size_t slot = t64::kHeaderSize + k * t64::kEntrySize;
    if (bytes[slot + t64::kEntryTypeOfs] == 0) continue;
    listed.push_back(slot);
    offsets.push_back(static_cast<std::uint32_t>(word(slot + t64::kEntryDataOfs)) |
                      static_cast<std::uint32_t>(word(slot + t64::kEntryDataOfs + 2)) << 16);
  }
  std::vector<std::uint32_t> sorted = offsets;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t slot = listed[i];
    const TBytes prg = tape->ExtractItem(static_cast<std::int32_t>(i));
    CheckTheViews(prg);
    Check(prg.size() == items[i].Size && prg.size() >= 2, "tape: extracted size");
    Check(prg[0] == bytes[slot + t64::kEntryStartOfs] &&
              prg[1] == bytes[slot + t64::kEntryStartOfs + 1],
          "tape: load address");
    const std::size_t length = prg.size() - 2;
    const std::uint64_t offset = offsets[i];
    Check(length == 0 || offset + length <= bytes.size(), "tape: data past the archive");
    Check(length == 0 || std::memcmp(prg.data() + 2, bytes.data() + offset, length) == 0,
          "tape: data not at the offset");
    const auto next = std::upper_bound(sorted.begin(), sorted.end(), offsets[i]);
    Check(next == sorted.end() || offset + length <= *next, "tape: data into the next file");
    const int start = word(slot + t64::kEntryStartOfs);
    const int end = word(slot + t64::kEntryEndOfs);
    const bool claims = end >= start || end == 0;
    const std::size_t claim =
        static_cast<std::size_t>(end >= start ? end - start : 0x10000 - start);
    Check(!claims || end == t64::kConv64End || length <= claim,
          "tape: more than the address claims");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TBytes bytes(data, data + size);
  const TReading reading = ReadWithTheReader(bytes);
  DriveTheExports(bytes, reading);
  DriveTheFar3Exports(bytes, ReadAsTheFar3PanelDoes(bytes));
  ReadEveryFormat(bytes);
  tolvan::fuzz::CheckTheEditStep(bytes);
  CheckTheTapeReader(bytes);
  return 0;
}
