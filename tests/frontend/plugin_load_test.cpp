// The built plugin as the host loads it: by path, finding the exports by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plugin.h"

namespace {

// Each test loads the library in SetUp and closes it in TearDown. TearDown also runs after a
// failed SetUp, hence its null check.
class PluginLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("TOLVAN_PLUGIN");
    ASSERT_NE(path, nullptr) << "TOLVAN_PLUGIN names the plugin file";
    // RTLD_NOW resolves undefined functions here, so a missing dependency fails the load rather
    // than a later call. RTLD_LOCAL keeps the plugin's symbols from serving other libraries.
    library_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
  }
  template <typename Fn>
  Fn Find(const char* name) {
    void* symbol = dlsym(library_, name);
    // A fatal ASSERT needs a function returning void, so a missing symbol is recorded here and
    // null goes back to the caller.
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Fn>(symbol);
  }
  void* library_ = nullptr;
};

// A freshly loaded plugin hands out handles from 1.
TEST_F(PluginLoadTest, FreshLoadNumbersHandlesFromOne) {
  auto open = Find<OpenFilePluginFn>("OpenFilePlugin");
  ASSERT_NE(open, nullptr);
  // The exact numbers hold only if nothing was opened since loading. The rejected b.txt uses none,
  // and repeating a name still gives a new handle: 1, 2, 3.
  std::string a = "a.d64", b = "b.txt", c = "a.d64";
  EXPECT_EQ(open(a.data(), nullptr, 0), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(open(b.data(), nullptr, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(open(c.data(), nullptr, 0), reinterpret_cast<HANDLE>(2));
  EXPECT_EQ(open(a.data(), nullptr, 0), reinterpret_cast<HANDLE>(3));
}

TEST_F(PluginLoadTest, EveryExportIsFoundByName) {
  for (const char* name :
       {"SetStartupInfo", "GetPluginInfo", "OpenFilePlugin", "OpenPlugin", "GetOpenPluginInfo",
        "GetFindData", "FreeFindData", "GetFiles", "PutFiles", "DeleteFiles"}) {
    EXPECT_NE(dlsym(library_, name), nullptr) << name;
  }
  auto info = Find<GetPluginInfoFn>("GetPluginInfo");
  PluginInfo record{};
  info(&record);
  EXPECT_STREQ(record.PluginMenuStrings[0], "D64 filesystem");
}

}  // namespace
