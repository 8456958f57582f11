// Helpers of the editor's tests.
#include "editor_images.h"

#include <algorithm>
#include <bit>
#include <set>

namespace tolvan::edit::testing {

namespace {

// Counts sectors from the start of the image, so times 256 it is a byte offset. The sector is not
// checked against the track's length.
std::uint32_t Index(const cbm::TDiskFormat& f, int track, int sector) {
  return cbm::FirstSectorOfTrack(f, track) + static_cast<std::uint32_t>(sector);
}

// Gives 0 for a size the format does not list, which BamDisagreement reports instead of reading
// on.
int TracksOf(const cbm::TDiskFormat& f, std::size_t size) {
  for (std::size_t i = 0; i < f.SizeCount; ++i) {
    if (f.Sizes[i].Bytes == size) return static_cast<int>(f.Sizes[i].Tracks);
  }
  return 0;
}

// Both count and map are byte offsets into the whole image; divided by 256 they give the index of
// the BAM sector that holds them.
struct TTrackBam {
  std::uint32_t count;
  std::uint32_t map;
  int map_bytes;
};

// Each track's BAM entry, from the format's runs.
std::vector<TTrackBam> BamOf(const cbm::TDiskFormat& f) {
  // One entry more than there are tracks, so a track number indexes directly and entry 0 stays
  // unused.
  std::vector<TTrackBam> bam(static_cast<std::size_t>(f.Tracks) + 1, TTrackBam{0, 0, 0});
  for (std::size_t r = 0; r < f.BamRunCount; ++r) {
    const cbm::TBamRun& run = f.BamRuns[r];
    // A track of 0 in a run stands for the directory track.
    const int ct = run.CountTrack ? run.CountTrack : f.DirTrack;
    const int mt = run.MapTrack ? run.MapTrack : f.DirTrack;
    for (int t = run.FirstTrack; t <= run.LastTrack; ++t) {
      const auto i = static_cast<std::uint32_t>(t - run.FirstTrack);
      bam[static_cast<std::size_t>(t)] = {
          Index(f, ct, run.CountSector) * 256 + run.CountOfs + i * run.CountStride,
          Index(f, mt, run.MapSector) * 256 + run.MapOfs + i * run.MapStride, run.MapBytes};
    }
  }
  return bam;
}

}  // namespace

namespace {

std::vector<int> Range(int first, int last) {
  std::vector<int> range;
  for (int i = first; i <= last; ++i) range.push_back(i);
  return range;
}

}  // namespace

const std::vector<TFormatCase>& FormatCases() {
  // Built at the first call and kept, so the returned reference stays good. In the D64 row the
  // places on track 17 go ten sectors on: 20 + 10 is 30, less the track's 21 sectors is 9, less
  // one more is 8.
  static const std::vector<TFormatCase> cases = {
      {"D64",
       &cbm::kD64,
       35,
       664,
       {"17/0", "17/10", "17/20", "17/8", "17/18"},
       {1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18},
       "19/10"},
      {"D71",
       &cbm::kD71,
       70,
       1328,
       {"17/0", "17/6", "17/12", "17/18", "17/2"},
       {1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18},
       "19/6"},
      {"D81", &cbm::kD81, 80, 3160, {"39/0", "39/1", "39/2", "39/3", "39/4"}, Range(3, 39), "41/1"},
  };
  return cases;
}

std::string PrintFormat(const TFormatCase& c) { return c.what; }

TBytes Blank(const TFormatCase& c) {
  return TImageEditor::BlankImage(*c.format, c.tracks, "TEST DISK", "AB");
}

// On a D64, 18/1 is sector 358 of the image, so byte 0x16600.
std::uint32_t Pos(const cbm::TDiskFormat& f, int track, int sector) {
  return (cbm::FirstSectorOfTrack(f, track) + static_cast<std::uint32_t>(sector)) * 256;
}

// Writes straight into sector 18/1 of a D64, so k runs from 0 to 7. Bytes 0 and 1 are left alone:
// in slot 0 they are the sector's link.
void SetSlot(TBytes& image, int k, std::uint8_t type, int track, int sector,
             const std::string& name, std::uint16_t blocks) {
  std::uint8_t* slot = image.data() + Pos(cbm::kD64, 18, 1) + 32 * k;
  slot[2] = type;
  slot[3] = static_cast<std::uint8_t>(track);
  slot[4] = static_cast<std::uint8_t>(sector);
  // The name field is 16 bytes padded with 0xA0; a longer name would run on into the fields behind
  // it.
  std::fill(slot + 5, slot + 21, 0xA0);
  std::copy(name.begin(), name.end(), slot + 5);
  slot[30] = static_cast<std::uint8_t>(blocks);
}

TBytes Data(std::size_t n, std::uint8_t seed) {
  TBytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The middle term makes each 254-byte sector load differ from its neighbour: with seed 1, byte
    // 0 is 31 and byte 254 is 30. Sectors left out or swapped thus show in a comparison.
    bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 254 * 13 + seed * 31) & 0xFF);
  }
  return bytes;
}

std::vector<std::string> ChainOf(const TBytes& image, const cbm::TDiskFormat& f,
                                 TTrackSector start) {
  std::vector<std::string> chain;
  int t = TrackOf(start);
  int s = SectorOf(start);
  // A link to track 0 ends the chain. The cap, above the 3,200 sectors of a D81, ends a looping
  // one.
  while (t != 0 && chain.size() < 4000) {
    chain.push_back(std::to_string(t) + "/" + std::to_string(s));
    const std::uint32_t pos = Index(f, t, s) * 256;
    t = image[pos];
    s = image[pos + 1];
  }
  return chain;
}

std::vector<std::string> SideSectorList(const TBytes& image, const cbm::TDiskFormat& f,
                                        std::size_t entry) {
  std::vector<std::string> listed;
  std::size_t seen = 0;
  for (const int d : DirectorySectors(image, f)) {
    for (std::uint32_t k = 0; k < 8; ++k) {
      const std::uint32_t slot = Index(f, f.DirTrack, d) * 256 + 32 * k;
      // Only slots in use are counted, from 0, as an empty one leaves the condition before seen++.
      // With slots used, empty, used, entry 1 is the third.
      if (image[slot + 2] == 0 || seen++ != entry) continue;
      int t = image[slot + 0x15];
      int s = image[slot + 0x16];
      // The format is told by its address, so a copy of kD81 would not match. Here the slot names
      // the super side sector, whose first two bytes lead to the first side sector.
      if (&f == &cbm::kD81) {
        const std::uint32_t super = Index(f, t, s) * 256;
        if (image[super + 2] != 0xFE) listed.push_back("no super side sector mark");
        t = image[super];
        s = image[super + 1];
      }
      for (int number = 0; t != 0 && listed.size() < 4000; ++number) {
        const std::uint32_t pos = Index(f, t, s) * 256;
        // Numbers restart with each group of six, so the seventh side sector carries 0 again.
        // Faults go into the same list, where they upset a comparison with the expected sectors.
        if (image[pos + 2] != number % 6 || image[pos + 3] != image[slot + 0x17]) {
          listed.push_back("side sector " + std::to_string(number) + " misnumbered");
        }
        // In the last side sector byte 1 is the position of the last byte in use: 0x13 gives an
        // end of 20, so the pairs at 16 and 18 are read.
        const std::uint32_t end = image[pos] == 0 ? image[pos + 1] + 1u : 256u;
        for (std::uint32_t at = 0x10; at + 1 < end; at += 2) {
          listed.push_back(std::to_string(image[pos + at]) + "/" +
                           std::to_string(image[pos + at + 1]));
        }
        t = image[pos];
        s = image[pos + 1];
      }
      return listed;
    }
  }
  return listed;
}

std::vector<int> DirectorySectors(const TBytes& image, const cbm::TDiskFormat& f) {
  std::vector<int> sectors;
  std::uint32_t pos = Index(f, f.DirTrack, 0) * 256;
  // Sector 0 only supplies the first link and is not listed. The walk stops where a link leaves
  // the directory track, or after 40 sectors if it loops.
  while (image[pos] == f.DirTrack && sectors.size() < 40) {
    sectors.push_back(image[pos + 1]);
    pos = Index(f, f.DirTrack, image[pos + 1]) * 256;
  }
  return sectors;
}

// Gathers every sector that something accounts for, then holds each bitmap bit and count against
// that set. Returns the first disagreement, or an empty string when there is none.
std::string BamDisagreement(const TBytes& image, const cbm::TDiskFormat& f) {
  const int tracks = TracksOf(f, image.size());
  if (tracks == 0) return "the image has no standard size";
  std::set<std::uint32_t> reached;
  const auto walk = [&](int t, int s) {
    while (t != 0) {
      // A sector already reached ends the walk, which stops loops; two files sharing a sector are
      // therefore not reported.
      if (!reached.insert(Index(f, t, s)).second) return;
      const std::uint32_t pos = Index(f, t, s) * 256;
      t = image[pos];
      s = image[pos + 1];
    }
  };
  reached.insert(Index(f, f.DirTrack, 0));
  const std::vector<TTrackBam> bam = BamOf(f);
  for (int t = 1; t <= tracks; ++t) {
    reached.insert(bam[static_cast<std::size_t>(t)].count / 256);
    reached.insert(bam[static_cast<std::size_t>(t)].map / 256);
  }
  for (const int d : DirectorySectors(image, f)) {
    reached.insert(Index(f, f.DirTrack, d));
    for (std::uint32_t k = 0; k < 8; ++k) {
      const std::uint32_t slot = Index(f, f.DirTrack, d) * 256 + 32 * k;
      if (image[slot + 2] != 0) walk(image[slot + 3], image[slot + 4]);
      // A REL file's side sectors (a 1581's super side sector links to them).
      if ((image[slot + 2] & 0x0F) == 4) walk(image[slot + 0x15], image[slot + 0x16]);
    }
  }
  for (int t = 1; t <= tracks; ++t) {
    const TTrackBam& entry = bam[static_cast<std::size_t>(t)];
    int free = 0;
    for (int s = 0; s < cbm::SectorsOnTrack(f, t); ++s) {
      // A set bit means free. Sector 10 is bit 2 of the track's second map byte.
      const bool bit = (image[entry.map + static_cast<std::uint32_t>(s / 8)] >> (s % 8) & 1) != 0;
      free += bit;
      // The uncounted track must be marked used throughout, whether or not anything reaches it.
      const bool used = t == f.UncountedTrack || reached.contains(Index(f, t, s));
      if (bit == used) {
        return std::to_string(t) + "/" + std::to_string(s) +
               (bit ? " is reached but free" : " is used but reached by nothing");
      }
    }
    // By now the bitmap is known to agree with the chains, so only the count byte can be off.
    if (image[entry.count] != free) {
      return "track " + std::to_string(t) + " counts " + std::to_string(image[entry.count]) +
             " free, its bitmap " + std::to_string(free);
    }
  }
  return {};
}

// Adds up the count bytes alone, without the bitmaps, leaving out just the directory track.
std::uint32_t Cc1541BlocksFree(const TBytes& image, const cbm::TDiskFormat& f) {
  const std::vector<TTrackBam> bam = BamOf(f);
  std::uint32_t free = 0;
  for (int t = 1; t <= f.Tracks; ++t) {
    if (t != f.DirTrack) free += image[bam[static_cast<std::size_t>(t)].count];
  }
  return free;
}

}  // namespace tolvan::edit::testing
