// options: --plugin, --help and --version anywhere before "--", then the command and its
// arguments.
#include "options.h"

namespace tolvan::host {

std::optional<TOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  TOptions options;
  std::vector<std::string> words;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      words.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--move") {
      options.move = true;
    } else if (arg == "--into") {
      if (i + 1 == args.size()) {
        error = "--into needs a FOLDER";
        return std::nullopt;
      }
      options.into = args[++i];
    } else if (arg == "--fix") {
      options.fix = true;
    } else if (arg == "--locked" || arg == "--unlocked") {
      options.locked = arg == "--locked" ? 1 : 0;
    } else if (arg == "--closed" || arg == "--open") {
      options.closed = arg == "--closed" ? 1 : 0;
    } else if (arg == "--type") {
      if (i + 1 == args.size()) {
        error = "--type needs PRG, SEQ, USR or DEL";
        return std::nullopt;
      }
      options.type = args[++i];
      if (options.type != "PRG" && options.type != "SEQ" && options.type != "USR" &&
          options.type != "DEL") {
        error = "--type takes PRG, SEQ, USR or DEL, not " + options.type;
        return std::nullopt;
      }
    } else if (arg == "--plugin") {
      if (i + 1 == args.size()) {
        error = "--plugin needs a path";
        return std::nullopt;
      }
      options.plugin = args[++i];
    } else if (arg.rfind("--plugin=", 0) == 0) {
      options.plugin = arg.substr(9);
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (options.help || options.version) return options;
  if (words.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  options.command = words.front();
  options.arguments.assign(words.begin() + 1, words.end());
  if (options.command == "list") {
    if (options.arguments.size() != 1) {
      error = "list takes one IMAGE";
      return std::nullopt;
    }
  } else if (options.command == "copy") {
    if (options.arguments.size() < 2) {
      error = "copy takes IMAGE DEST [NAME ...]";
      return std::nullopt;
    }
  } else if (options.command == "put") {
    if (options.arguments.size() < 2) {
      error = "put takes IMAGE FILE [FILE ...]";
      return std::nullopt;
    }
  } else if (options.command == "delete") {
    if (options.arguments.size() < 2) {
      error = "delete takes IMAGE NAME [NAME ...]";
      return std::nullopt;
    }
  } else if (options.command == "new") {
    if (options.arguments.size() != 2) {
      error = "new takes IMAGE \"NAME,ID\"";
      return std::nullopt;
    }
  } else if (options.command == "rename" || options.command == "copy-on-disk") {
    if (options.arguments.size() != 3) {
      error = options.command + " takes IMAGE OLD NEW";
      return std::nullopt;
    }
  } else if (options.command == "attrib") {
    if (options.arguments.size() < 2) {
      error = "attrib takes IMAGE NAME [NAME ...]";
      return std::nullopt;
    }
  } else if (options.command == "label") {
    if (options.arguments.size() != 2) {
      error = "label takes IMAGE \"NAME,ID\"";
      return std::nullopt;
    }
  } else if (options.command == "mkdir") {
    if (options.arguments.size() != 3) {
      error = "mkdir takes IMAGE NAME BLOCKS";
      return std::nullopt;
    }
  } else if (options.command == "check") {
    if (options.arguments.size() != 1) {
      error = "check takes one IMAGE";
      return std::nullopt;
    }
  } else {
    error = "unknown command " + options.command;
    return std::nullopt;
  }
  return options;
}

std::string UsageText() {
  return R"(Usage:
  tolvan-host [--plugin PATH] list IMAGE
  tolvan-host [--plugin PATH] copy IMAGE DEST [NAME ...]
  tolvan-host [--plugin PATH] --move copy IMAGE DEST [NAME ...]
  tolvan-host [--plugin PATH] [--move] [--into FOLDER] put IMAGE FILE [FILE ...]
  tolvan-host [--plugin PATH] delete IMAGE NAME [NAME ...]
  tolvan-host [--plugin PATH] new IMAGE "NAME,ID"
  tolvan-host [--plugin PATH] rename IMAGE OLD NEW
  tolvan-host [--plugin PATH] copy-on-disk IMAGE OLD NEW
  tolvan-host [--plugin PATH] attrib IMAGE NAME [NAME ...] [--type T] [--locked|--unlocked]
                              [--closed|--open]
  tolvan-host [--plugin PATH] label IMAGE "NAME,ID"
  tolvan-host [--plugin PATH] mkdir IMAGE [FOLDER/]NAME BLOCKS
  tolvan-host [--plugin PATH] check IMAGE [--fix]
  tolvan-host --help | --version

Drives the tolvan plugin the way the file manager does: loads the plugin file, offers it
IMAGE (a disk image or tape: .d64, .d71, .d81 or .t64 for a FAR 3 plugin, .d64 for a
FAR 1.x one), and asks for the panel title, the listing or a copy. A plugin that exports
GetGlobalInfoW is driven as FAR Manager 3 drives it, any other as FAR Manager 1.x does.

  list   prints the panel title, one line per file (its size in bytes, then its name),
         and a line with the number of files and their total size. A folder (a D81
         sub-directory) prints as "   <dir>  PART", then everything in it, all the way
         down, each name after its folders: "PART/NAME". For a FAR 3 plugin the lines of
         its info panel follow: a heading as "-- Disk --", each fact as "Name: ...",
         "Format: ..." and the blocks free as a C64 ends a directory, "664 BLOCKS FREE."
         (not there when the disk's BAM gives no figure, nor for a tape).
  copy   copies the named files and folders, or every item of the root when no NAME is
         given (a folder whole, into a new folder of DEST), into the existing folder
         DEST, one panel copy per folder they lie in; prints each host file written.
         NAME is a name as list prints it, escapes and folders ("PART/NAME") included; a
         name that several files carry copies each of them, in listing order, so where
         they give one host file the last one's bytes stay. A NAME that begins with "-"
         goes after "--". With --move as F6 does: the plugin then removes the files it
         copied from the image (a FAR 3 plugin; files of the root only, not folders,
         partitions or locked files), and each disk file removed is printed after the
         host files ("removed NAME").
  put    puts the host files into the image panel, as F5 from a folder panel does (with
         --move as F6, which deletes the host files that went in); prints each disk
         file added ("added NAME"), and "removed NAME" first for one it replaced.
         With --into FOLDER ("PART" or "PART/SUB") the panel stands in that folder.
  delete deletes the named files from the image, as F8 does ("PART/NAME" inside a
         folder, all of them in one folder); prints each one removed.
  new    creates IMAGE (.d64, .d71 or .d81) as a blank disk through the plugin's menu
         entry "Create a disk image", typing IMAGE's full path and "NAME,ID" into the
         two questions it asks; prints IMAGE. An existing IMAGE is left alone.
  rename renames the disk file OLD to NEW as Shift+F6 does ("PART/OLD" inside a folder;
         NEW with no folder in it); prints "renamed OLD to NEW". A NEW with a folder
         part moves the file out there, as F6 does.
  copy-on-disk
         copies the disk file OLD to a new file NEW on the same disk, as Shift+F5 does;
         prints "added NEW" (after "removed NEW" when it replaced one).
  attrib sets the type (PRG, SEQ, USR, DEL), Locked and Closed of the named files as
         Ctrl+A's dialog does; what is not given each file keeps. Prints each file
         changed as "NAME: OLD -> NEW" in the panel's type column (* open, < locked).
  label  writes the disk's name and ID through the plugins menu's "Disk name and ID";
         prints the panel title before and after.
  mkdir  makes a D81 sub-directory of BLOCKS blocks (whole tracks of 40, 120 at least)
         as F7 does, inside FOLDER when given; prints "added NAME".
  check  shows the plugins menu's "Check the disk" report on stdout. With --fix the
         offer to mark used what the disk's files reach but its BAM marks free is taken
         (nothing is ever freed); without it, declined.
  Every question the plugin asks is answered as Enter would (the first button: an
  existing disk file is overwritten, a delete goes ahead); each is printed on stderr.

Names of a FAR 1.x plugin are bytes: a byte from 0x20 to 0x7E is shown as itself, except
the backslash; any other byte, and the backslash, is shown as \xHH (two hex digits).
Names of a FAR 3 plugin are Unicode and print as UTF-8, except the backslash, control
characters (U+0000-U+001F, U+007F-U+009F), line and paragraph separators, the marks
that change a line's direction (U+200E, U+200F, U+202A-U+202E, U+2066-U+2069), U+FEFF
and surrogates that pair with no other: each of those is shown as \uHHHH (four hex
digits, the UTF-16 unit). Names printed either way can be given back to copy unchanged
(quote them for the shell).

Options:
  --plugin PATH  the plugin file to load (default: tolvan.so or tolvan.dll in the
                 folder of this program)
  --help         this text
  --version      the version of tolvan-host
  --move         put: delete the host files that went onto the disk; copy: remove
                 the files copied out from the disk
  --type T, --locked, --unlocked, --closed, --open
                 attrib: what to set
  --into FOLDER  put: into that folder of the image, not its root
  --fix          check: mark used the sectors the disk's files reach and the BAM
                 marks free

Exit status: 0 when everything asked for was done; 1 when the plugin, the image, a name
or the destination fails, the plugin cancels the copy, or anything put, deleted,
created or moved out was refused or kept (a message on stderr says which), and for
check when anything on the disk disagrees with its BAM; 2 for a wrong command line.
)";
}

}  // namespace tolvan::host
