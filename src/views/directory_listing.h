// directory_listing: a directory as a C64 lists it after LOAD"$",8 and LIST, built as the
// 1541's DOS builds the directory file: the header line, a line per file, the blocks free.
#pragma once

#include <string>

#include "charset.h"
#include "disk_image.h"

namespace tolvan::views {

// The listing of the directory image reads (a D81 sub-directory's own, under its own
// header; a tape's entries under its name), one line per line of the directory file,
// each ending in '\n', UTF-8, every space kept:
//
//   0 "DISK NAME       " ID 2A
//   12   "GAME"             PRG
//   652 BLOCKS FREE.
//
// Each line is the line number, a space and the line's text as AppendLineText shows it
// (BASIC 2.0). The header's text has the drive's reverse-on code in front, which the screen
// shows as reverse video: the listing leaves it out. A file line takes 27 bytes of text: 3,
// 2 or 1 spaces (for up to 9, 99 and more blocks), the quote, the 16 name bytes and a
// shifted space after them, where the first shifted space or quote becomes the closing
// quote and every byte after it loses bit 7; then '*' for a file not closed, the type
// (DEL, SEQ, PRG, USR, REL, and CBM on a 1581; "???" for a type the drive has no name
// for) and '<' for a locked one. The last line is "BLOCKS FREE." with 13 spaces, the
// count as its number; it is left out for a tape, and where the BAM gives no count.
// Throws what the reader throws.
std::string DirectoryListing(TDiskImage& image, bool drive_1581, TCharset charset);

}  // namespace tolvan::views
