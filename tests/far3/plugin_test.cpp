// The built FAR 3 plugin as the host loads it: by path, each export found by name and
// called through a pointer of the host's type. The records are read back at the host's
// published offsets, not through our declarations; paths outside the ANSI code page and
// longer than MAX_PATH reach the image and the destination.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "d64_builder.h"
#include "dialog_host.h"
#include "far3_host.h"
#include "file_time.h"
#include "plugin_module.h"
#include "version.h"
#if defined(TOLVAN_STACK_PROBE)
#include "stack_probe.h"
#endif

namespace tolvan::far3::testing {
namespace {

namespace fs = std::filesystem;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::TBytes;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;

// The host's sizes and offsets from its published tables: x86, then x64.
constexpr bool kX86 = sizeof(void*) == 4;
// Each offset is a pair and only the one for the build's pointer width is used, so a change to a
// record needs both numbers. Offsets that are the same at both widths, such as 48 for an item's
// name, are written plain.
constexpr std::size_t On(std::size_t x86, std::size_t x64) { return kX86 ? x86 : x64; }

// The bytes go through std::u8string because a path built from a plain std::string on Windows is
// read in the system's narrow code page, which would garble the names used below.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}
std::string Utf8Of(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

// ASSERT_TRUE leaves only this function, not the test that called it. A caller that must not go on
// after a failed write has to check for the failure itself, as OpenAt does.
void WriteBytes(const fs::path& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path.string();
}

// A function that returns a value cannot use ASSERT, so a file that cannot be opened is reported
// and gives empty bytes; the comparison in the caller then fails as well.
TBytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path.string();
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A record of the host's size, its bytes set to a marker and followed by guard bytes that
// must stay as they are.
struct TRawRecord {
  static constexpr std::uint8_t kUntouched = 0xCC;
  // After construction only the 64 bytes behind the record keep the marker; the record itself is
  // zero but for its size. With n = 76, bytes 0 to 75 belong to the record and 76 to 139 are the
  // guard.
  explicit TRawRecord(std::size_t n) : size(n), bytes(n + 64, kUntouched) {
    std::memset(bytes.data(), 0, n);
    Put<std::size_t>(0, n);  // StructSize, as the host presets it
  }
  template <typename T>
  T Get(std::size_t offset) const {
    // Copying the bytes out needs neither an aligned offset nor a real object of type T there. The
    // offset is not checked against the buffer.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  // The type of the value decides how many bytes are written. Counts are therefore put as
  // std::size_t by name: a plain 2 would be an int and fill only four of the eight bytes on x64.
  template <typename T>
  void Put(std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  }
  // The qualified name is needed because this member hides the free function it calls.
  TText TextAt(std::size_t offset) const { return testing::TextAt(Get<const TChar*>(offset)); }
  // Sees a write up to 64 bytes past the record's end, which is what a plugin built with too large
  // a declaration of the record would do.
  bool GuardIntact() const {
    for (std::size_t i = size; i < bytes.size(); ++i) {
      if (bytes[i] != kUntouched) return false;
    }
    return true;
  }
  // The pointer goes straight to the plugin and is good only while this record lives, as it points
  // into the vector's own storage.
  template <typename T>
  T* As() {
    return reinterpret_cast<T*>(bytes.data());
  }
  std::size_t size;
  std::vector<std::uint8_t> bytes;
};

// The plugin is loaded once for the whole run, so whatever it keeps in its own globals outlives a
// test; the image, the scratch folder and the export table are new for each one.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a plugin that did not load is
    // reported once per test and no null export is called.
    ASSERT_TRUE(module_.loaded()) << module_.error();
    exports_ = module_.Exports();
    image_.WriteFreshBam();
    image_.AddFile(Padded("GAME"), Pattern(700, 1));
    // The name starts with byte 0xC1, which the panel shows as a spade and the copied file's name
    // has as an underscore. The hex escape ends at N because N is no hex digit; a letter from A to
    // F there would be taken into it.
    image_.AddFile(Padded("\xC1NOTE"), Pattern(10, 2), 0x81);
  }

  // The image written at folder/name, opened as the host opens it.
  HANDLE OpenAt(const fs::path& folder, const std::string& name = "disk.d64") {
    fs::create_directories(folder);
    const fs::path image = folder / PathOf(name);
    WriteBytes(image, image_.Bytes());
    // The failure is turned into null, which the callers' ASSERT_NE on the panel then stops at.
    if (::testing::Test::HasFatalFailure()) return nullptr;
    // The host object is a temporary but the panel stays open after it, so the caller has to close
    // the handle through another host.
    return TFar3Host(exports_).OpenFile(Utf8Of(image));
  }

  const TPluginModule& module_ = TPluginModule::Get();
  TFar3Exports exports_;
  TScratchDir dir_;
  TImageBuilder image_{35, "LOADED", "L3"};
};

TEST_F(PluginTest, ExportsAreFoundByTheirPlainNamesOnly) {
  for (const char* name : kExportNames) EXPECT_NE(module_.Find(name), nullptr) << name;
  // On x86 a stdcall function can be exported under a decorated name, where @4 counts the bytes of
  // its one pointer argument. The host asks for the plain name, so finding a decorated one means
  // the export list is wrong.
  for (const char* name : {"GetGlobalInfoW@4", "_GetGlobalInfoW@4", "_GetGlobalInfoW",
                           "GetFindData", "OpenFilePlugin", "SetDirectoryW@4", "ExitFARW"}) {
    EXPECT_EQ(module_.Find(name), nullptr) << name;
  }
}

TEST_F(PluginTest, GlobalInfoAtTheHostsOffsets) {
  TRawRecord info(On(76, 96));
  exports_.get_global_info(info.As<GlobalInfo>());
  EXPECT_EQ(info.Get<std::size_t>(0), On(76, 96));
  // A version is five 32-bit numbers, 20 bytes in all. The build is the fourth, at 12, and the
  // plugin's own version follows at 4 + 20 = 24 on x86 or 8 + 20 = 28 on x64.
  const std::size_t min = On(4, 8);
  EXPECT_EQ(info.Get<std::uint32_t>(min), 3u);          // MinFarVersion.Major
  EXPECT_EQ(info.Get<std::uint32_t>(min + 12), 3596u);  // .Build
  const std::size_t version = On(24, 28);
  EXPECT_EQ(info.Get<std::uint32_t>(version), std::uint32_t{TOLVAN_VERSION_MAJOR});
  EXPECT_EQ(info.Get<std::uint32_t>(version + 4), std::uint32_t{TOLVAN_VERSION_MINOR});
  EXPECT_EQ(info.Get<std::uint32_t>(version + 8), std::uint32_t{TOLVAN_VERSION_PATCH});
  EXPECT_EQ(info.Get<std::uint32_t>(On(44, 48)), 0xdb33a469u);  // Guid.Data1
  EXPECT_EQ(info.TextAt(On(60, 64)), Text("tolvan"));
  EXPECT_FALSE(info.TextAt(On(64, 72)).empty());  // Description
  EXPECT_FALSE(info.TextAt(On(68, 80)).empty());  // Author
  EXPECT_TRUE(info.GuardIntact());
}

TEST_F(PluginTest, PanelRecordsAtTheHostsOffsets) {
  HANDLE panel = OpenAt(dir_.path());
  ASSERT_NE(panel, nullptr);

  TRawRecord info(On(104, 176));
  info.Put<HANDLE>(On(4, 8), panel);
  exports_.get_open_panel_info(info.As<OpenPanelInfo>());
  EXPECT_EQ(info.Get<std::uint64_t>(On(8, 16)),
            0x20108u);  // ADDDOTS | SHOWPRESERVECASE | USEFREESIZE
  EXPECT_EQ(info.TextAt(On(16, 24)), Text(Utf8Of((fs::path(dir_.path()) / "disk.d64"))));
  EXPECT_EQ(info.TextAt(On(20, 32)), TText());  // CurDir
  // At the root of the image CurDir has to be a pointer to an empty string, not null, so the
  // pointer is checked as well as the text.
  ASSERT_NE(info.Get<const TChar*>(On(20, 32)), nullptr);
  EXPECT_EQ(info.TextAt(On(28, 48)), Text("LOADED [L3]"));
  EXPECT_GE(info.Get<std::size_t>(On(52, 96)), 6u);  // PanelModesNumber
  const auto* modes = info.Get<const std::uint8_t*>(On(48, 88));
  ASSERT_NE(modes, nullptr);
  // The column types are the first field of a mode record, so mode 3 starts at 3 * 32 = 96 on x86
  // and 3 * 48 = 144 on x64. The check for at least six modes above keeps this read inside the
  // array.
  const TChar* full_columns;
  std::memcpy(&full_columns, modes + 3 * On(32, 48), sizeof full_columns);
  EXPECT_EQ(testing::TextAt(full_columns), Text("N,C0,C1,S"));
  // A 35-track disk has 683 blocks, and the 19 of the directory track do not count as free, which
  // leaves 664 of 254 data bytes each. The fixture writes the fresh BAM before it adds its files,
  // and the count expected is still the full one.
  EXPECT_EQ(info.Get<std::uint64_t>(On(80, 144)), 664u * 254);  // FreeSize
  // InfoLines: records of 16 or 24 bytes, Text, Data, then Flags aligned to 8.
  ASSERT_EQ(info.Get<std::size_t>(On(36, 64)), 8u);
  const auto* lines = info.Get<const std::uint8_t*>(On(32, 56));
  ASSERT_NE(lines, nullptr);
  auto line_text = [&](std::size_t line, std::size_t offset) {
    const TChar* text;
    std::memcpy(&text, lines + line * On(16, 24) + offset, sizeof text);
    return testing::TextAt(text);
  };
  auto line_flags = [&](std::size_t line) {
    std::uint64_t flags;
    std::memcpy(&flags, lines + line * On(16, 24) + On(8, 16), sizeof flags);
    return flags;
  };
  EXPECT_EQ(line_text(0, 0), Text("Disk"));
  EXPECT_EQ(line_flags(0), 1u);  // IPLFLAGS_SEPARATOR
  EXPECT_EQ(line_text(1, 0), Text("Name"));
  EXPECT_EQ(line_text(1, On(4, 8)), Text("LOADED"));
  EXPECT_EQ(line_flags(1), 0u);
  EXPECT_EQ(line_text(2, On(4, 8)), Text("L3"));
  EXPECT_EQ(line_text(4, 0), Text("Format"));
  EXPECT_EQ(line_text(4, On(4, 8)), Text("1541 (D64), 35 tracks"));
  EXPECT_EQ(line_text(7, 0), Text("Blocks free"));
  EXPECT_EQ(line_text(7, On(4, 8)), Text("664"));
  EXPECT_EQ(line_flags(7), 0u);
  EXPECT_TRUE(info.GuardIntact());

  // The items are dated by the image file as it is when they are listed.
  ASSERT_TRUE(tolvan::testing::SetModificationTime(Utf8Of(fs::path(dir_.path()) / "disk.d64"),
                                                   tolvan::testing::kKnownFileTime));
  TRawRecord find(On(32, 48));
  find.Put<HANDLE>(On(4, 8), panel);
  ASSERT_EQ(exports_.get_find_data(find.As<GetFindDataInfo>()), 1);
  EXPECT_TRUE(find.GuardIntact());
  ASSERT_EQ(find.Get<std::size_t>(On(12, 24)), 2u);
  const auto* items = find.Get<const std::uint8_t*>(On(8, 16));
  // The second item is read rather than the first, so that a record of the wrong size shows up
  // too: every field after it would be shifted.
  const std::uint8_t* second = items + On(112, 160);
  // The value passed in only names the type to read; its content is overwritten before it is
  // returned. That is why the calls below pass typed nulls and zeros.
  auto field = [&](std::size_t offset, auto value) {
    std::memcpy(&value, second + offset, sizeof value);
    return value;
  };
  EXPECT_EQ(testing::TextAt(field(48, static_cast<const TChar*>(nullptr))),
            Text("\xE2\x99\xA0NOTE"));
  EXPECT_EQ(field(32, std::uint64_t{}), 10u);                             // FileSize
  EXPECT_EQ(field(On(88, 120), std::uintptr_t{}), std::uintptr_t{0x20});  // attributes
  EXPECT_EQ(testing::TextAt(field(On(56, 64), static_cast<const TChar*>(nullptr))),
            Text("SEQ     1 block"));               // Description
  EXPECT_EQ(field(On(68, 88), std::size_t{}), 2u);  // columns
  const auto* columns = field(On(64, 80), static_cast<const TChar* const*>(nullptr));
  EXPECT_EQ(testing::TextAt(columns[0]), Text("SEQ"));
  EXPECT_EQ(testing::TextAt(columns[1]), Text("     1"));  // blocks, right-aligned
  // CreationTime, LastAccessTime, LastWriteTime, ChangeTime.
  for (std::size_t offset : {std::size_t{0}, std::size_t{8}, std::size_t{16}, std::size_t{24}}) {
    // A file time is two 32-bit halves, the low one first. The image's time was changed after the
    // panel was opened, so a time remembered from the opening would fail here.
    const auto low = field(offset, std::uint32_t{});
    const auto high = field(offset + 4, std::uint32_t{});
    EXPECT_EQ((std::uint64_t{high} << 32) | low, tolvan::testing::kKnownFileTime)
        << "at " << offset;
  }
  EXPECT_NE(field(On(80, 104), static_cast<void*>(nullptr)), nullptr);  // UserData.Data
  // With no callback in the item the host has nothing to call for its data, so releasing it is
  // left to FreeFindDataW.
  EXPECT_EQ(field(On(84, 112), static_cast<void*>(nullptr)), nullptr);  // FreeData

  // The same pointer and count that the listing gave go back while the panel is still open.
  // Nothing reached through items, such as names or columns, may be read after this call.
  TRawRecord free_info(On(20, 40));
  free_info.Put<HANDLE>(On(4, 8), panel);
  free_info.Put(On(8, 16), items);
  free_info.Put<std::size_t>(On(12, 24), 2);
  exports_.free_find_data(free_info.As<FreeFindDataInfo>());
  TFar3Host(exports_).Close(panel);
}

// Loading, the whole panel session and a copy, in the host's order.
TEST_F(PluginTest, TheHostsWholeSequence) {
  TFar3Host host(exports_);
  GlobalInfo global{};
  global.StructSize = sizeof global;
  exports_.get_global_info(&global);
  PluginStartupInfo startup{};
  startup.StructSize = sizeof startup;
  // The table has its size set but every function in it is null, so this session runs with a host
  // that offers none of them.
  FarStandardFunctions functions{};
  functions.StructSize = sizeof functions;
  startup.FSF = &functions;
  exports_.set_startup_info(&startup);
  PluginInfo plugin_info{};
  plugin_info.StructSize = sizeof plugin_info;
  exports_.get_plugin_info(&plugin_info);

  HANDLE panel = OpenAt(dir_.path());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(host.Title(panel), Text("LOADED [L3]"));
  TRefresh refresh = host.Refresh(panel);
  ASSERT_EQ(refresh.result, 1);
  ASSERT_EQ(refresh.items.size(), 2u);
  // The title and the listing are asked for a second time on the same panel, and the copy below
  // uses the items of the second listing.
  host.Title(panel);
  refresh = host.Refresh(panel);
  const fs::path out = fs::path(dir_.path()) / "out";
  fs::create_directory(out);
  EXPECT_EQ(host.GetFiles(panel, refresh.items, Utf8Of(out)), 1);
  EXPECT_EQ(ReadBytes(out / "GAME.prg"), Pattern(700, 1));
  EXPECT_EQ(ReadBytes(out / "_NOTE.seq"), Pattern(10, 2));
  host.Close(panel);
  // A handle that was already closed must be answered with 0, as a listing that failed, and not
  // bring the test down.
  EXPECT_EQ(host.Refresh(panel).result, 0);
}

// Enter on an image that cannot be read: one message, then the host's own "stop" value,
// (HANDLE)-1 at the host's width, so that it neither opens a panel nor runs the file.
TEST_F(PluginTest, UnreadableImageStopsTheHostAfterOneMessage) {
  TScriptedDialogs dialogs(exports_);
  fs::create_directories(dir_.path());
  const fs::path image = fs::path(dir_.path()) / "bad.d64";
  // Two bytes are far too short for a disk image, while the name still ends in .d64.
  WriteBytes(image, {0x01, 0x02});
  TFar3Host host(exports_);
  const TText path = Text(Utf8Of(image));
  EXPECT_EQ(host.OpenAnalysed(path, host.Analyse(path)),
            reinterpret_cast<HANDLE>(std::intptr_t{-1}));
  // The titles are read after both the analysis and the opening, so a single entry shows that the
  // two together gave one message.
  EXPECT_EQ(dialogs.Titles(), std::vector<std::string>{"Message Error"});
}

// A folder named outside the ANSI code page, for the image and for the destination.
TEST_F(PluginTest, WidePathFolderOutsideTheAnsiCodePage) {
  // Greek and Japanese letters share the folder's name and the image's name is Cyrillic, with its
  // extension in capitals.
  const fs::path folder =
      fs::path(dir_.path()) / PathOf(
                                  "\xCE\x94\xCE\xAF\xCF\x83\xCE\xBA\xCE\xBF\xCF\x82-"
                                  "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF");
  HANDLE panel = OpenAt(folder, "\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA.D64");
  ASSERT_NE(panel, nullptr);
  TFar3Host host(exports_);
  EXPECT_EQ(host.Title(panel), Text("LOADED [L3]"));
  TRefresh refresh = host.Refresh(panel);
  ASSERT_EQ(refresh.result, 1);
  const fs::path out = folder / PathOf("\xE5\x87\xBA\xE5\x8A\x9B");
  fs::create_directory(out);
  EXPECT_EQ(host.GetFiles(panel, refresh.items, Utf8Of(out)), 1);
  EXPECT_EQ(ReadBytes(out / "GAME.prg"), Pattern(700, 1));
  host.Close(panel);
}

// A path longer than MAX_PATH (260) characters, for the image and for the destination.
TEST_F(PluginTest, WidePathLongerThanMaxPath) {
  // The path is made absolute because the long form on Windows takes no relative paths. Each turn
  // of the loop adds 33 characters with the separator, so a shorter start ends between 300 and
  // 332.
  fs::path folder = fs::absolute(dir_.path());
  while (folder.native().size() < 300) folder /= "a-folder-with-a-rather-long-name";
#if defined(_WIN32)
  // The test reaches the folders through the long form; the plugin gets the plain path.
  const fs::path reach = fs::path(L"\\\\?\\" + folder.native());
#else
  const fs::path reach = folder;
#endif
  fs::create_directories(reach);
  // OpenAt cannot serve here, as it writes and opens the image by one path; this test writes
  // through reach and gives the plugin folder.
  ASSERT_NO_FATAL_FAILURE(WriteBytes(reach / "disk.d64", image_.Bytes()));
  TFar3Host host(exports_);
  HANDLE panel = host.OpenFile(Utf8Of((folder / "disk.d64")));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(host.Title(panel), Text("LOADED [L3]"));
  TRefresh refresh = host.Refresh(panel);
  ASSERT_EQ(refresh.result, 1);
  fs::create_directory(reach / "out");
  EXPECT_EQ(host.GetFiles(panel, refresh.items, Utf8Of((folder / "out"))), 1);
  EXPECT_EQ(ReadBytes(reach / "out" / "GAME.prg"), Pattern(700, 1));
  host.Close(panel);
  // The scratch folder's own clean-up does not reach this far on Windows: the folders go
  // one by one, from the deepest, through the long form.
  std::error_code ec;
  // Files come before the folder that holds them, since remove takes only empty folders. The
  // separators are made native because Windows does not convert forward slashes in the long form.
  // Errors go to ec and are ignored.
  for (const char* name : {"out/GAME.prg", "out/_NOTE.seq", "out", "disk.d64"}) {
    fs::remove(reach / fs::path(name).make_preferred(), ec);
  }
  // The difference between reach and folder is the length of the long form's prefix, 4 on Windows
  // and 0 elsewhere. With a scratch path of 40 characters, folder has 304 and reach 308, so the
  // loop removes eight folders and stops at 44, the scratch folder itself.
  for (fs::path at = reach; at.native().size() > reach.native().size() - folder.native().size() +
                                                     fs::absolute(dir_.path()).native().size();
       at = at.parent_path()) {
    fs::remove(at, ec);
  }
}

#if defined(TOLVAN_STACK_PROBE)
using tolvan::testing::ProbeCall;
using tolvan::testing::TProbeResult;

// The probe pushes the one argument each export takes and sees whether the callee removed
// it: a cdecl export leaves 4 bytes behind.
TEST_F(PluginTest, EachExportRemovesExactlyItsArgument) {
  // Passes the callee's eax on after the check, so one call tests both the stack and the result.
  // For exports that return nothing the value is dropped.
  auto expect_balanced = [](const TProbeResult& r, const char* name) {
    EXPECT_EQ(r.esp_moved, 0) << name;
    return r.eax;
  };
  GlobalInfo global{};
  global.StructSize = sizeof global;
  expect_balanced(ProbeCall(exports_.get_global_info, &global), "GetGlobalInfoW");
  PluginStartupInfo startup{};
  startup.StructSize = sizeof startup;
  expect_balanced(ProbeCall(exports_.set_startup_info, &startup), "SetStartupInfoW");
  PluginInfo plugin_info{};
  plugin_info.StructSize = sizeof plugin_info;
  expect_balanced(ProbeCall(exports_.get_plugin_info, &plugin_info), "GetPluginInfoW");

  fs::create_directories(dir_.path());
  const fs::path image = fs::path(dir_.path()) / "disk.d64";
  WriteBytes(image, image_.Bytes());
  const TText path = Text(Utf8Of(image));
  AnalyseInfo analyse{};
  analyse.StructSize = sizeof analyse;
  analyse.FileName = path.c_str();
  // The first analysis is closed without being opened, as when the host does not pick this plugin.
  // The second goes to OpenW instead, so no handle is used twice.
  const std::uint32_t unchosen = expect_balanced(ProbeCall(exports_.analyse, &analyse), "AnalyseW");
  CloseAnalyseInfo close_analyse{sizeof(CloseAnalyseInfo),
                                 reinterpret_cast<HANDLE>(std::uintptr_t{unchosen}), nullptr};
  expect_balanced(ProbeCall(exports_.close_analyse, &close_analyse), "CloseAnalyseW");
  const std::uint32_t analysed = expect_balanced(ProbeCall(exports_.analyse, &analyse), "AnalyseW");
  OpenAnalyseInfo open_analyse{sizeof(OpenAnalyseInfo), &analyse,
                               reinterpret_cast<HANDLE>(std::uintptr_t{analysed})};
  OpenInfo open{};
  open.StructSize = sizeof open;
  open.OpenFrom = OPEN_ANALYSE;
  // OpenW gets the analysis through a chain of pointers, from open to open_analyse to analyse and
  // path, so all of these locals must live until the call returns.
  open.Data = reinterpret_cast<std::intptr_t>(&open_analyse);
  HANDLE panel = reinterpret_cast<HANDLE>(
      std::uintptr_t{expect_balanced(ProbeCall(exports_.open, &open), "OpenW")});
  ASSERT_NE(panel, nullptr);

  OpenPanelInfo panel_info{};
  panel_info.StructSize = sizeof panel_info;
  panel_info.hPanel = panel;
  expect_balanced(ProbeCall(exports_.get_open_panel_info, &panel_info), "GetOpenPanelInfoW");
  EXPECT_EQ(testing::TextAt(panel_info.PanelTitle), Text("LOADED [L3]"));
  GetFindDataInfo find{};
  find.StructSize = sizeof find;
  find.hPanel = panel;
  EXPECT_EQ(expect_balanced(ProbeCall(exports_.get_find_data, &find), "GetFindDataW"), 1u);
  const TText dest = Text(dir_.path());
  GetFilesInfo get{};
  get.StructSize = sizeof get;
  get.hPanel = panel;
  get.PanelItem = find.PanelItem;
  // Only the first of the two listed items is copied, but FreeFindDataW below still gets the full
  // count from the listing.
  get.ItemsNumber = 1;
  get.DestPath = dest.c_str();
  EXPECT_EQ(expect_balanced(ProbeCall(exports_.get_files, &get), "GetFilesW"), 1u);
  FreeFindDataInfo free_info{sizeof(FreeFindDataInfo), panel, find.PanelItem, find.ItemsNumber,
                             nullptr};
  expect_balanced(ProbeCall(exports_.free_find_data, &free_info), "FreeFindDataW");
  PutFilesInfo put{};
  put.StructSize = sizeof put;
  put.hPanel = panel;
  // Adding and deleting are called with no items and answer 0; they are here so that their stack
  // use is checked too.
  EXPECT_EQ(expect_balanced(ProbeCall(exports_.put_files, &put), "PutFilesW"), 0u);
  DeleteFilesInfo del{};
  del.StructSize = sizeof del;
  del.hPanel = panel;
  EXPECT_EQ(expect_balanced(ProbeCall(exports_.delete_files, &del), "DeleteFilesW"), 0u);
  // Closing comes last because every record above carries this panel's handle.
  ClosePanelInfo close{sizeof(ClosePanelInfo), panel, nullptr};
  expect_balanced(ProbeCall(exports_.close_panel, &close), "ClosePanelW");
}
#endif

}  // namespace
}  // namespace tolvan::far3::testing
