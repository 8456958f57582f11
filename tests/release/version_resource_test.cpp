// The plugin DLL's version resource, read back with the Windows version functions as the
// file's properties read it: the fixed part, the language, and the strings in that language.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "version.h"

// The host the DLL beside this program is for, as its description names it (CMake gives it).
#ifndef TOLVAN_TEST_HOST
#error "TOLVAN_TEST_HOST names the plugin's host"
#endif

namespace {

#define TOLVAN_WIDE_(text) L##text
#define TOLVAN_WIDE(text) TOLVAN_WIDE_(text)

constexpr DWORD kMajor = TOLVAN_VERSION_MAJOR;
constexpr DWORD kMinor = TOLVAN_VERSION_MINOR;
constexpr DWORD kPatch = TOLVAN_VERSION_PATCH;
const std::wstring kVersion = TOLVAN_WIDE(TOLVAN_VERSION_STRING);
// The test program is built for the plugin's processor, so its own pointer size names it.
const std::wstring kArch = sizeof(void*) == 8 ? L"x64" : L"x86";

// tolvan.dll in this program's folder, where the build copies the plugin.
std::wstring PluginPath() {
  wchar_t path[MAX_PATH] = {};
  DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring result(path, n);
  return result.substr(0, result.find_last_of(L"\\/") + 1) + L"tolvan.dll";
}

class VersionResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = PluginPath();
    DWORD handle = 0;
    DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_NE(size, 0u) << "GetFileVersionInfoSizeW: no version resource, error "
                        << ::GetLastError();
    block_.resize(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block_.data()))
        << "GetFileVersionInfoW: error " << ::GetLastError();
  }

  // The value at SUB_BLOCK, and its length in the units VerQueryValueW counts; nullptr if
  // there is none.
  const void* Query(const std::wstring& sub_block, UINT* length) {
    void* value = nullptr;
    *length = 0;
    if (!::VerQueryValueW(block_.data(), sub_block.c_str(), &value, length)) return nullptr;
    return value;
  }

  // A string of StringFileInfo in the resource's first language, or "(none)".
  std::wstring String(const std::wstring& name) {
    UINT length = 0;
    const auto* translation =
        static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
    if (translation == nullptr || length < 2 * sizeof(WORD)) return L"(no translation)";
    wchar_t lang_cp[9] = {};
    std::swprintf(lang_cp, 9, L"%04x%04x", translation[0], translation[1]);
    const auto* text = static_cast<const wchar_t*>(
        Query(std::wstring(L"\\StringFileInfo\\") + lang_cp + L"\\" + name, &length));
    if (text == nullptr) return L"(none)";
    // length counts characters, the terminating zero among them.
    return std::wstring(text, length > 0 ? length - 1 : 0);
  }

  std::vector<unsigned char> block_;
};

TEST_F(VersionResourceTest, FixedPartHoldsTheProjectVersionOfAReleaseDll) {
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (kMajor << 16) | kMinor);
  EXPECT_EQ(fixed->dwFileVersionLS, kPatch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, (kMajor << 16) | kMinor);
  EXPECT_EQ(fixed->dwProductVersionLS, kPatch << 16);
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "debug or pre-release flags";
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionResourceTest, StringsAreInUsEnglishUnicode) {
  UINT length = 0;
  const auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(length, 2 * sizeof(WORD)) << "one language";
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionResourceTest, StringsNameTheProductItsVersionAndTheDllsHost) {
  const struct {
    const wchar_t* name;
    std::wstring expected;
  } cases[] = {
      {L"FileDescription",
       L"tolvan: Commodore 1541 disk images for " TOLVAN_WIDE(TOLVAN_TEST_HOST) L" (" + kArch +
           L")"},
      {L"FileVersion", kVersion},
      {L"InternalName", L"tolvan"},
      {L"OriginalFilename", L"tolvan.dll"},
      {L"ProductName", L"tolvan"},
      {L"ProductVersion", kVersion},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(String(c.name), c.expected)
        << "StringFileInfo " << ::testing::PrintToString(std::wstring(c.name));
  }
}

}  // namespace
