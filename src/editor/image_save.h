// image_save: an edited image written back over the image file, never in place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvan::edit {

// Writes edited over the image file at path, which held loaded when it was read.
//
// The new bytes go to a temporary file in the image's folder, which is flushed to the
// device and closed, then read back through check (given the temporary file's path; it
// throws to stop). Just before the rename the image file is compared with loaded, all of
// it: when another program changed it, nothing is written. Then the temporary file is
// renamed over the image. On any failure the image file stays byte for byte as it was and
// no temporary file is left; throws TFileError, or TRefusal when the image changed
// meanwhile or check refused.
void SaveImage(const std::string& path, const std::vector<std::uint8_t>& loaded,
               const std::vector<std::uint8_t>& edited,
               const std::function<void(const std::string& written)>& check);

// Whether the image file at path may be written: false for a read-only file (attribute or
// permissions) and when the folder does not let a file be made beside it.
bool ImageWritable(const std::string& path);

}  // namespace tolvan::edit
