// host_file_state: what the tests make of a host file beyond its bytes: another program's
// hold on it and its Windows attributes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tolvan::testing {

// The file at utf8_path held open as another program holds a file it works on: for reading
// and writing, sharing reading only, until the result goes. Windows; elsewhere nothing.
std::shared_ptr<void> OpenElsewhere(const std::string& utf8_path);

// The file's Windows attributes (FILE_ATTRIBUTE_*), and attributes added to them; 0 and
// false elsewhere, where files have none.
std::uint32_t AttributesOf(const std::string& utf8_path);
bool AddAttributes(const std::string& utf8_path, std::uint32_t attributes);

}  // namespace tolvan::testing
