// The host's records as the 32-bit plugin fills and reads them, checked byte by byte at the
// host's published sizes and offsets rather than through our own declarations.
#include <gtest/gtest.h>

#include <cstring>

#include "d64_builder.h"
#include "plugin_dll.h"

// This is the host's platform: plugin.h's full set of size and offset checks applies here.
static_assert(UINTPTR_MAX == 0xFFFFFFFFu && sizeof(void*) == 4, "a 32-bit build");
static_assert(sizeof(PluginPanelItem) == 366 && sizeof(PluginStartupInfo) == 372 &&
              sizeof(PluginInfo) == 44 && sizeof(OpenPluginInfo) == 72);
static_assert(offsetof(PluginPanelItem, FindData) == 0 && offsetof(PluginPanelItem, Flags) == 326 &&
              alignof(PluginPanelItem) == 2);

namespace tolvan::testing {
namespace {

constexpr std::size_t kItemSize = 366;
constexpr std::size_t kGuard = 64;
constexpr std::uint8_t kUntouched = 0xCC;

template <typename T>
T At(const std::uint8_t* record, std::size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

const char* StringAt(const std::uint8_t* record, std::size_t offset) {
  return reinterpret_cast<const char*>(At<std::uintptr_t>(record, offset));
}

// A record of the host's size, filled with a marker and followed by guard bytes that must
// stay as they are.
struct TRawRecord {
  explicit TRawRecord(std::size_t n) : size(n), bytes(n + kGuard, kUntouched) {}
  bool GuardIntact() const {
    for (std::size_t i = size; i < bytes.size(); ++i) {
      if (bytes[i] != kUntouched) return false;
    }
    return true;
  }
  std::size_t size;
  std::vector<std::uint8_t> bytes;
};

class RecordLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(plugin_.module(), nullptr) << plugin_.error(); }
  const TPluginDll& plugin_ = TPluginDll::Get();
};

TEST_F(RecordLayoutTest, PluginInfoIs44Bytes) {
  TRawRecord info(44);
  plugin_.get_plugin_info(reinterpret_cast<PluginInfo*>(info.bytes.data()));
  const std::uint8_t* p = info.bytes.data();
  EXPECT_EQ(At<std::int32_t>(p, 0), 44);  // StructSize
  auto menu = reinterpret_cast<const char* const*>(At<std::uintptr_t>(p, 20));
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu[0], "D64 filesystem");
  EXPECT_EQ(At<std::int32_t>(p, 24), 1);  // PluginMenuStringsNumber
  EXPECT_TRUE(info.GuardIntact());
}

TEST_F(RecordLayoutTest, OpenPluginInfoIs72BytesWithTitleAndDirectory) {
  TScratchDir dir;
  TImageBuilder(35, "LAYOUT", "L1").WriteTo(dir.File("l.d64"));
  HANDLE plugin = plugin_.Open(dir.File("l.d64"));
  TRawRecord info(72);
  plugin_.get_open_plugin_info(plugin, reinterpret_cast<OpenPluginInfo*>(info.bytes.data()));
  const std::uint8_t* p = info.bytes.data();
  EXPECT_EQ(At<std::int32_t>(p, 0), 72);  // StructSize
  ASSERT_NE(StringAt(p, 12), nullptr);    // CurDir
  EXPECT_STREQ(StringAt(p, 12), "");
  ASSERT_NE(StringAt(p, 20), nullptr);  // PanelTitle
  EXPECT_STREQ(StringAt(p, 20), "LAYOUT [L1]");
  // The rest of the record is zeroed, nothing past its end is touched.
  for (std::size_t i = 4; i < 72; ++i) {
    if (i < 12 || (i >= 16 && i < 20) || i >= 24) {
      EXPECT_EQ(p[i], 0) << "byte " << i;
    }
  }
  EXPECT_TRUE(info.GuardIntact());
}

// The listing block is an array of 366-byte items: each file's name, size, attributes
// and flags sit where the host reads them.
TEST_F(RecordLayoutTest, PanelItemsAre366BytesApart) {
  TScratchDir dir;
  TImageBuilder image;
  image.AddFile(Padded("FIRST"), Pattern(300));
  image.AddFile(Padded("SECOND"), Pattern(1000));
  image.WriteTo(dir.File("i.d64"));
  HANDLE plugin = plugin_.Open(dir.File("i.d64"));
  PluginPanelItem* items = nullptr;
  int count = 0;
  ASSERT_EQ(plugin_.get_find_data(plugin, &items, &count, 0), 1);
  ASSERT_EQ(count, 3);
  const auto* block = reinterpret_cast<const std::uint8_t*>(items);
  struct TExpected {
    const char* name;
    std::uint32_t attributes, size;
  };
  const TExpected expected[] = {{"..", 0x10, 0}, {"FIRST", 0x20, 300}, {"SECOND", 0x20, 1000}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::uint8_t* item = block + i * kItemSize;
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(At<std::uint32_t>(item, 0), expected[i].attributes);             // dwFileAttributes
    EXPECT_EQ(At<std::uint32_t>(item, 28), 0u);                                // nFileSizeHigh
    EXPECT_EQ(At<std::uint32_t>(item, 32), expected[i].size);                  // nFileSizeLow
    EXPECT_STREQ(reinterpret_cast<const char*>(item + 44), expected[i].name);  // cFileName
    EXPECT_NE(At<std::uint32_t>(item, 326) & PPIF_SELECTED, 0u);               // Flags
  }
  plugin_.free_find_data(plugin, items, count);
}

// GetFiles reads the names at the host's item stride.
TEST_F(RecordLayoutTest, GetFilesReadsNamesAtTheHostsStride) {
  TScratchDir dir;
  TImageBuilder image;
  image.AddFile(Padded("ONE"), Pattern(5, 1));
  image.AddFile(Padded("TWO"), Pattern(6, 2));
  image.WriteTo(dir.File("s.d64"));
  HANDLE plugin = plugin_.Open(dir.File("s.d64"));
  std::vector<std::uint8_t> items(2 * kItemSize, 0);
  std::memcpy(items.data() + 44, "ONE", 4);
  std::memcpy(items.data() + kItemSize + 44, "TWO", 4);
  std::string dest = dir.path();
  ASSERT_EQ(plugin_.get_files(plugin, reinterpret_cast<PluginPanelItem*>(items.data()), 2, 0,
                              dest.data(), 0),
            1);
  EXPECT_EQ(ReadHostFile(dir.File("ONE.prg")), Pattern(5, 1));
  EXPECT_EQ(ReadHostFile(dir.File("TWO.prg")), Pattern(6, 2));
}

}  // namespace
}  // namespace tolvan::testing
