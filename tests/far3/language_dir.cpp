/*
 * Loads a language or help file into one string; its checks are non-fatal, so the caller gets a
 * string back even after a failure.
 */
#include "language_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lng_text.h"

namespace tolvan::far3::testing {

std::string LanguageDirFile(const std::string& name) {
  const std::string path = std::string(TOLVAN_LANGUAGE_DIR) + "/" + name;
  // Binary mode leaves CRLF endings as stored, so ReadHlf drops the \r itself.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::stringstream whole;
  whole << in.rdbuf();
  std::string content = whole.str();
  EXPECT_TRUE(host::DropByteOrderMark(content)) << name << " starts with no UTF-8 byte order mark";
  return content;
}

}  // namespace tolvan::far3::testing
