// The plugin loaded as the host loads it, every export called by name through a pointer of
// the host's type: the names are found, each call removes exactly its own arguments from
// the stack, and a long host session keeps working.
#include <gtest/gtest.h>

#include "d64_builder.h"
#include "plugin_dll.h"
#include "stack_probe.h"

namespace tolvan::testing {
namespace {

class CallingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(plugin_.module(), nullptr) << plugin_.error();
    image_.AddFile(Padded("GAME"), Pattern(600, 1));
    image_.AddFile(Padded("TOOL"), Pattern(10, 2));
    image_.WriteTo(dir_.File("disk.d64"));
    dest_ = dir_.File("out");
    ASSERT_TRUE(::CreateDirectoryA(dest_.c_str(), nullptr));
  }

  const TPluginDll& plugin_ = TPluginDll::Get();
  TScratchDir dir_;
  TImageBuilder image_{35, "CALLS", "7A"};
  std::string dest_;
};

std::uint32_t Arg(HANDLE h) { return ProbeArg(h); }

TEST_F(CallingTest, ExportsAreFoundByTheirPlainNamesOnly) {
  for (const char* name : kExportNames) EXPECT_NE(plugin_.Find(name), nullptr) << name;
  // Decorated names would mean the host finds nothing; ClosePlugin is not offered.
  for (const char* name : {"GetFindData@16", "_GetFindData@16", "_GetFindData", "ClosePlugin"}) {
    EXPECT_EQ(plugin_.Find(name), nullptr) << name;
  }
}

// The probe pushes the arguments the host's type declares and sees whether the callee
// removed them: a cdecl export leaves 4 bytes per argument behind, one with a different
// parameter list a different amount.
TEST_F(CallingTest, EachExportRemovesExactlyItsArguments) {
  PluginStartupInfo startup{};
  startup.StructSize = sizeof startup;
  TProbeResult r = ProbeCall(plugin_.set_startup_info, &startup);
  EXPECT_EQ(r.esp_moved, 0) << "SetStartupInfo";

  PluginInfo info{};
  r = ProbeCall(plugin_.get_plugin_info, &info);
  EXPECT_EQ(r.esp_moved, 0) << "GetPluginInfo";
  ASSERT_EQ(info.PluginMenuStringsNumber, 1);
  EXPECT_STREQ(info.PluginMenuStrings[0], "D64 filesystem");

  std::string path = dir_.File("disk.d64");
  r = ProbeCall(plugin_.open_file_plugin, path.data(), nullptr, 0);
  EXPECT_EQ(r.esp_moved, 0) << "OpenFilePlugin";
  const std::uint32_t handle = r.eax;
  ASSERT_NE(handle, Arg(INVALID_HANDLE_VALUE));

  r = ProbeCall(plugin_.open_plugin, 0, 0);
  EXPECT_EQ(r.esp_moved, 0) << "OpenPlugin";
  EXPECT_EQ(r.eax, Arg(INVALID_HANDLE_VALUE));

  OpenPluginInfo open_info{};
  HANDLE plugin = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
  r = ProbeCall(plugin_.get_open_plugin_info, plugin, &open_info);
  EXPECT_EQ(r.esp_moved, 0) << "GetOpenPluginInfo";
  ASSERT_NE(open_info.PanelTitle, nullptr);
  EXPECT_STREQ(open_info.PanelTitle, "CALLS [7A]");

  PluginPanelItem* items = nullptr;
  int count = 0;
  r = ProbeCall(plugin_.get_find_data, plugin, &items, &count, 0);
  EXPECT_EQ(r.esp_moved, 0) << "GetFindData";
  EXPECT_EQ(r.eax, 1u);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(items[1].FindData.cFileName, "GAME");

  r = ProbeCall(plugin_.get_files, plugin, items + 1, 2, 0, dest_.data(), 0);
  EXPECT_EQ(r.esp_moved, 0) << "GetFiles";
  EXPECT_EQ(r.eax, 1u);
  EXPECT_EQ(ReadHostFile(dest_ + "\\GAME.prg"), Pattern(600, 1));
  EXPECT_EQ(ReadHostFile(dest_ + "\\TOOL.prg"), Pattern(10, 2));

  r = ProbeCall(plugin_.free_find_data, plugin, items, count);
  EXPECT_EQ(r.esp_moved, 0) << "FreeFindData";

  r = ProbeCall(plugin_.put_files, plugin, nullptr, 0, 0, 0);
  EXPECT_EQ(r.esp_moved, 0) << "PutFiles";
  EXPECT_EQ(r.eax, 0u);

  r = ProbeCall(plugin_.delete_files, plugin, nullptr, 0, 0);
  EXPECT_EQ(r.esp_moved, 0) << "DeleteFiles";
  EXPECT_EQ(r.eax, 1u);
}

// Where the caller's stack pointer is at the moment of this call.
__attribute__((noinline)) std::uintptr_t StackPointerHere() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

// What the host does, many times over, with the calls the compiler makes through the typed
// pointers, all in this one function: an export that leaves arguments behind, or takes
// more, moves this function's stack pointer from one round to the next.
TEST_F(CallingTest, LongHostSessionThroughTypedPointers) {
  PluginStartupInfo startup{};
  startup.StructSize = sizeof startup;
  std::string path = dir_.File("disk.d64");
  std::uintptr_t first_round_sp = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    const std::uintptr_t sp = StackPointerHere();
    if (round == 0) first_round_sp = sp;
    ASSERT_EQ(sp, first_round_sp) << "the stack moved by " << (first_round_sp - sp) << " bytes";

    plugin_.set_startup_info(&startup);
    PluginInfo info{};
    plugin_.get_plugin_info(&info);
    ASSERT_EQ(info.PluginMenuStringsNumber, 1);
    ASSERT_EQ(plugin_.open_plugin(round, round), INVALID_HANDLE_VALUE);
    HANDLE plugin = plugin_.open_file_plugin(path.data(), nullptr, 0);
    ASSERT_NE(plugin, INVALID_HANDLE_VALUE);
    OpenPluginInfo open_info{};
    plugin_.get_open_plugin_info(plugin, &open_info);
    ASSERT_STREQ(open_info.PanelTitle, "CALLS [7A]");
    PluginPanelItem* items = nullptr;
    int count = 0;
    ASSERT_EQ(plugin_.get_find_data(plugin, &items, &count, 0), 1);
    ASSERT_EQ(count, 3);
    ASSERT_STREQ(items[2].FindData.cFileName, "TOOL");
    ASSERT_EQ(plugin_.get_files(plugin, items + 2, 1, 0, dest_.data(), 0), 1);
    ASSERT_EQ(plugin_.put_files(plugin, items + 1, 1, 0, 0), 0);
    ASSERT_EQ(plugin_.delete_files(plugin, items + 1, 1, 0), 1);
    plugin_.free_find_data(plugin, items, count);
  }
  EXPECT_EQ(ReadHostFile(dest_ + "\\TOOL.prg"), Pattern(10, 2));
}

}  // namespace
}  // namespace tolvan::testing
