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
  tolvan-host [--plugin PATH] [--move] put IMAGE FILE [FILE ...]
  tolvan-host [--plugin PATH] delete IMAGE NAME [NAME ...]
  tolvan-host [--plugin PATH] new IMAGE "NAME,ID"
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
  delete deletes the named files from the image, as F8 does; prints each one removed.
  new    creates IMAGE (.d64, .d71 or .d81) as a blank disk through the plugin's menu
         entry "Create a disk image", typing IMAGE's full path and "NAME,ID" into the
         two questions it asks; prints IMAGE. An existing IMAGE is left alone.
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

Exit status: 0 when everything asked for was done; 1 when the plugin, the image, a name
or the destination fails, the plugin cancels the copy, or anything put, deleted,
created or moved out was refused or kept (a message on stderr says which); 2 for a wrong command line.
)";
}

}  // namespace tolvan::host
