// image_save: an edited image written back over the image file, never in place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "file_layer.h"

namespace tolvan::edit {

// Writes edited over the image file that image holds, which held loaded when it was read
// through it; the lock is held throughout, and after.
//
// First the temporary files that earlier saves, killed on the way, left beside the image
// are removed (those of the image's size). The new bytes go to a temporary file in the
// image's folder, which takes the image's owner, group and permission bits (attributes on
// Windows), is flushed to the device and closed, then read back through check (given the
// temporary file's path; it throws to stop). Just before the replace the image file is
// compared with loaded, all of it: when a program that takes no lock changed it, nothing
// is written. Then the temporary file replaces the image (TLockedFile::ReplaceBy). On any
// failure the image file stays byte for byte as it was and no temporary file is left;
// throws TFileError, or TRefusal when the image changed meanwhile or check refused.
void SaveImage(TLockedFile& image, const std::vector<std::uint8_t>& loaded,
               const std::vector<std::uint8_t>& edited,
               const std::function<void(const std::string& written)>& check);

// Whether the image file at path may be written: false for a read-only file (attribute or
// permissions) and when the folder does not let a file be made beside it.
bool ImageWritable(const std::string& path);

}  // namespace tolvan::edit
