// edit_step: put a small file into the input image and scratch it again, checking each
// step as the editor's save checks it, and the BAM against what was written.
#include "edit_step.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bam_map.h"
#include "disk_structure.h"
#include "edit_check.h"
#include "geometry.h"
#include "image_editor.h"

namespace tolvan::fuzz {

namespace {

using TBytes = std::vector<std::uint8_t>;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "image_fuzzer: edit step: %s\n", what.c_str());
  std::abort();
}

// The read-back check; a refusal there is a broken promise.
void CheckReadBack(const edit::TEditExpectation& expect, const TBytes& image,
                   const std::string& step) {
  try {
    expect.CheckBytes(image);
  } catch (const edit::TRefusal& e) {
    Check(false, step + ": " + e.what());
  }
}

void EditOneFormat(const TBytes& bytes, const cbm::TDiskFormat& format) {
  std::optional<edit::TImageEditor> editor;
  try {
    editor.emplace(bytes, format);
  } catch (const edit::TRefusal&) {
    return;
  }
  const std::uint32_t free_before = editor->BlocksFree();
  const int tracks = *edit::TracksOfSize(format, bytes.size());
  const edit::TGeometry geometry(format, tracks);
  const edit::TBamMap bam = edit::TBamMap::Read(bytes, geometry);
  edit::TEditExpectation expect(bytes, format);

  TBytes data(300);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 5 + 1);
  edit::TAddResult added;
  try {
    added = editor->Add("FUZZ EDIT", edit::TFileKind::kPrg, data);
  } catch (const edit::TRefusal&) {
    // Only a directory that has no free slot and cannot grow past directory art.
    Check(editor->FreeSlots() == 0 && editor->ArtEntry().has_value(), "the put was refused");
    Check(editor->Bytes() == bytes, "a refused put changed the image");
    return;
  }
  if (!added.added) {
    Check(editor->Bytes() == bytes, "a file that did not go in changed the image");
    Check(added.needed == 2 && (added.no_slot || added.free < 2), "the room it reported");
    return;
  }
  expect.Added(added.index, "FUZZ EDIT", data);
  CheckReadBack(expect, editor->Bytes(), "after the put");
  Check(editor->BlocksFree() == free_before - 2, "blocks free after the put");

  // The new chain took sectors the BAM marked free, and marks them used; nothing but the
  // chain and the system track (directory, header, BAM) changed.
  const TBytes put = editor->Bytes();
  const edit::TEntry& entry = editor->Entries()[static_cast<std::size_t>(added.index)];
  std::vector<bool> chain(geometry.SectorCount());
  // The error table, where the image has one: a code above 1 marks a sector unreadable.
  const std::size_t table = geometry.ByteCount();
  const bool has_table = bytes.size() > table;
  for (TTrackSector ts = entry.start; TrackOf(ts) != 0;) {
    const int t = TrackOf(ts);
    const int s = SectorOf(ts);
    Check(geometry.Valid(t, s) && bam.Covers(t) && bam.IsFree(bytes, t, s),
          "the new chain took a sector the BAM did not mark free");
    Check(!has_table || bytes[table + geometry.Index(t, s)] <= 1,
          "the new chain took a sector the error table marks unreadable");
    Check(!bam.IsFree(put, t, s), "the new chain's sector is not marked used");
    chain[geometry.Index(t, s)] = true;
    const std::uint32_t pos = geometry.Pos(t, s);
    ts = MakeTrackSector(put[pos], put[pos + 1]);
  }
  const auto others_kept = [&](const TBytes& image, const char* step) {
    Check(std::equal(image.begin() + static_cast<std::ptrdiff_t>(table), image.end(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(table), bytes.end()),
          std::string(step) + ": the error table changed");
    for (std::uint32_t i = 0; i < geometry.SectorCount(); ++i) {
      const auto [t, s] = geometry.TrackSectorOf(i);
      if (chain[i] || t == format.DirTrack || t == format.UncountedTrack) continue;
      Check(std::equal(image.begin() + i * 256, image.begin() + (i + 1) * 256,
                       bytes.begin() + i * 256),
            std::string(step) + ": a sector outside the new chain changed");
    }
  };
  others_kept(put, "after the put");

  editor->Scratch(added.index);
  expect.Scratched(added.index);
  CheckReadBack(expect, editor->Bytes(), "after the scratch");
  Check(editor->BlocksFree() == free_before, "blocks free after the scratch");
  const TBytes scratched = editor->Bytes();
  for (std::uint32_t i = 0; i < geometry.SectorCount(); ++i) {
    const auto [t, s] = geometry.TrackSectorOf(i);
    if (chain[i]) Check(bam.IsFree(scratched, t, s), "a sector of the scratched chain stays used");
  }
  others_kept(scratched, "after the scratch");
  // The image as it now stands is one the editor takes again.
  try {
    edit::TImageEditor again(scratched, format);
    Check(again.BlocksFree() == free_before, "blocks free read again");
  } catch (const edit::TRefusal& e) {
    Check(false, std::string("the edited image is refused: ") + e.what());
  }
}

}  // namespace

void CheckTheEditStep(const TBytes& bytes) {
  for (const cbm::TDiskFormat* format : {&cbm::kD64, &cbm::kD71, &cbm::kD81}) {
    if (edit::TracksOfSize(*format, bytes.size())) EditOneFormat(bytes, *format);
  }
}

}  // namespace tolvan::fuzz
