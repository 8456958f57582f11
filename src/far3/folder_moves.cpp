// folder_moves: the new place worked out step by step on fresh readings, then kept.
#include "folder_moves.h"

#include <memory>
#include <vector>

#include "petscii.h"

namespace tolvan::far3 {
namespace {

// One step of a move from folders: up, or into the folder named name there. False when
// there is no folder to go to.
bool Step(TImageLocation& at, TStringView name) {
  if (name == TOLVAN_TEXT("..")) {
    if (at.folders.empty()) return false;
    at.folders.pop_back();
    return true;
  }
  if (at.folders.size() >= kMaxFolderDepth) return false;
  std::unique_ptr<TDiskImage> image = OpenAt(at);
  const std::vector<TDirectoryItem>& entries = image->Items();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TDirectoryItem& entry = entries[i];
    if (!entry.Folder || DisplayText(entry.Name) != name) continue;
    at.folders.push_back(TFolderStep{static_cast<std::int32_t>(i), entry.Start, entry.Name});
    return true;
  }
  return false;
}

// A path of names joined by '\' walked from at; false at the first step that fails.
bool Walk(TImageLocation& at, TStringView path) {
  while (!path.empty()) {
    const std::size_t cut = path.find(TChar('\\'));
    const TStringView name = path.substr(0, cut);
    if (!name.empty() && !Step(at, name)) return false;
    if (cut == TStringView::npos) break;
    path.remove_prefix(cut + 1);
  }
  return true;
}

}  // namespace

bool MoveFolder(TPanel& panel, TStringView dir) {
  if (dir.empty()) return false;
  const TImageLocation from = panel.Location();
  TImageLocation to = from;
  if (dir == TOLVAN_TEXT("\\") || dir == TOLVAN_TEXT("/")) {
    to.folders.clear();
  } else if (!Step(to, dir)) {
    // A name of the folder first, since a C64 name may hold a '\'; then a path.
    to = from;
    if (dir.front() == TChar('\\')) to.folders.clear();
    if (!Walk(to, dir)) return false;
  }
  // The whole way down checked again, the new folder entered by the reader.
  OpenAt(to)->Items();
  return panel.MoveTo(from.folders, std::move(to.folders));
}

}  // namespace tolvan::far3
