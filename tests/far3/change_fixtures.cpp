// change_fixtures: the disk built through the editor, the hooks over the file layer.
#include "change_fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "disk_format.h"
#include "file_hook_scope.h"

namespace tolvan::far3::testing {
namespace {

// Set by HookImage and read by ChangeTheImage, since a hook is given only a point and a path; it
// keeps its value from one test to the next.
std::string hooked_image;

}  // namespace

tolvan::testing::TBytes Disk(const std::vector<TDiskFile>& files) {
  edit::TImageEditor editor(edit::TImageEditor::BlankImage(cbm::kD64, 35, "GAMES", "01"),
                            cbm::kD64);
  for (const TDiskFile& file : files) {
    // A refused file fails the test but does not stop the loop, so the later files are still
    // added.
    EXPECT_TRUE(editor.Add(file.name, file.kind, file.data).added) << file.name;
  }
  return editor.Bytes();
}

void HookImage(const std::string& path) { hooked_image = path; }

int FailTheRename(THookPoint point, const std::string&) {
  // A nonzero result is the error the step fails with; 0 lets it go on.
  return point == THookPoint::kReplace ? tolvan::testing::kDiskFull : 0;
}

int ChangeTheImage(THookPoint point, const std::string&) {
  if (point == THookPoint::kCompare) {
    tolvan::testing::TBytes changed = tolvan::testing::ReadHostFile(hooked_image);
    // Flipping all eight bits makes the byte differ whatever it held; a second call would restore
    // it. The image needs at least 257 bytes.
    changed[0x100] ^= 0xFF;
    tolvan::testing::WriteHostFile(hooked_image, changed);
  }
  return 0;
}

int FailTheFlush(THookPoint point, const std::string&) {
  return point == THookPoint::kFlush ? EIO : 0;
}

std::vector<TFileEvent>& RecordedEvents() {
  // One list for the whole process: events from an earlier test stay until a caller clears them.
  static std::vector<TFileEvent> events;
  return events;
}

int RecordFlushesAndRenames(THookPoint point, const std::string& path) {
  if (point == THookPoint::kFlush || point == THookPoint::kReplace) {
    RecordedEvents().push_back(TFileEvent{point, path});
  }
  return 0;
}

}  // namespace tolvan::far3::testing
