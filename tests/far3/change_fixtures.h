// change_fixtures: what the tests of a change made from the panel start from: a disk the
// drive would have written, and file hooks that keep a change from reaching its image.
#pragma once

#include <string>
#include <vector>

#include "d64_builder.h"
#include "file_layer.h"
#include "image_editor.h"

namespace tolvan::far3::testing {

struct TDiskFile {
  std::string name;
  tolvan::testing::TBytes data;
  edit::TFileKind kind = edit::TFileKind::kPrg;
};

// A D64 as the drive's DOS would have written it: blank, then each file added.
tolvan::testing::TBytes Disk(const std::vector<TDiskFile>& files);

// File hooks for a change whose image must not be written. FailTheRename fails the rename
// over the image as a full disk does; ChangeTheImage changes a byte of the image named by
// HookImage, as another program would, just before the written image is compared.
// FailTheFlush fails every flush to the device as a failing disk does.
void HookImage(const std::string& path);
int FailTheRename(THookPoint point, const std::string& path);
int ChangeTheImage(THookPoint point, const std::string& path);
int FailTheFlush(THookPoint point, const std::string& path);

// A hook that keeps every flush and rename over a name, in order, for a test of what
// reaches the device before what.
struct TFileEvent {
  THookPoint point;
  std::string path;
  bool operator==(const TFileEvent&) const = default;
};
std::vector<TFileEvent>& RecordedEvents();
int RecordFlushesAndRenames(THookPoint point, const std::string& path);

}  // namespace tolvan::far3::testing
