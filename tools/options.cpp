// options: --plugin, --settings, the configuration's options, --help and --version anywhere
// before "--", then the command and its arguments.
#include "options.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "configuration.h"

namespace tolvan::host {
namespace {

// A configuration option: its settings name and its words, each word's number its place.
struct TConfigurationOption {
  // Spelled with its leading dashes, because it is matched against the argument as it stands and
  // also begins the error message.
  const char* option;
  // Kept in the plugin's own character type and turned into the host's text by Ascii only when the
  // option is given.
  const far3::TChar* setting;
  // A null ends a shorter list. The first two entries must not be null, since the error message
  // reads both without a test.
  std::array<const char*, 3> words;
};
// The parser takes these options from the rows alone, so a new row needs no new branch there. The
// order of the words matters: a word's index is the number stored, so "--ask-delete yes" stores 1
// and "--host-names pc64" stores 2. Reordering words changes what is stored.
constexpr TConfigurationOption kConfigurationOptions[] = {
    {"--host-names", far3::kSettingHostNames, {"type", "prg", "pc64"}},
    {"--charset", far3::kSettingCharacterSet, {"upper", "lower", nullptr}},
    {"--ask-delete", far3::kSettingAskBeforeDeleting, {"no", "yes", nullptr}},
};

// A settings name, which is ASCII, as the host's text.
std::string Ascii(const far3::TChar* name) {
  // Each unit is narrowed to one char, which keeps its value only for ASCII, and the name must end
  // with a zero unit.
  std::string text;
  for (const far3::TChar* p = name; *p != 0; ++p) text.push_back(static_cast<char>(*p));
  return text;
}

// The option's value: after '=' in arg, or the next argument.
std::optional<std::string> ValueOf(const std::vector<std::string>& args, std::size_t& i,
                                   const std::string& option) {
  // A reference into args, which stays good when i moves on because the vector itself does not
  // change.
  const std::string& arg = args[i];
  // The length test comes first, so the character after the option's name exists before it is
  // looked at. With "--charset=lower" the option has 9 characters, arg[9] is '=' and the value
  // starts at 10.
  if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
      arg[option.size()] == '=') {
    // "--charset=" gives an empty string here, not nullopt, so callers that need some text test
    // for empty as well.
    return arg.substr(option.size() + 1);
  }
  // Nothing when the option is the last argument and so has no value after it.
  if (arg != option || i + 1 == args.size()) return std::nullopt;
  // Moves the caller's index onto the value, so the loop in ParseOptions steps past it and does
  // not read it as a word or option. The value is taken whatever it looks like, even "--".
  return args[++i];
}

// Matches the whole name or the name followed by '=', so "--languages" is not mistaken for
// "--language". ValueOf relies on the same two forms.
bool IsOption(const std::string& arg, const std::string& option) {
  return arg == option || arg.rfind(option + "=", 0) == 0;
}

}  // namespace

// One pass sorts the arguments into options and words; the first word then becomes the command and
// the number of the rest is checked. error is written only on the paths that return nullopt and
// keeps its old content on success, so callers must judge by the result and not by error.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  TOptions options;
  // Collected apart from the options so that these may stand before, between or after the
  // command's arguments.
  std::vector<std::string> words;
  bool options_done = false;
  // An index and not a range loop, since options with a separate value step i over it inside the
  // body.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // This test must stay first: after "--" even "--move" is a word. An empty argument and a lone
    // "-" are words too.
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      words.push_back(arg);
    } else if (arg == "--") {
      // Only the first "--" is dropped; a second one is caught by the branch above and kept as a
      // word.
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a bad option later in the line still gives an error instead of the
      // help.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--move") {
      options.move = true;
    } else if (arg == "--into") {
      // True when the option is the last argument, which keeps the read of the next one inside
      // args.
      if (i + 1 == args.size()) {
        error = "--into needs a FOLDER";
        return std::nullopt;
      }
      // Only the separate form exists: "--into=PART" falls through to the unknown option error. An
      // empty FOLDER leaves the field as if the option had not been given, which means the root.
      options.into = args[++i];
    } else if (arg == "--fix") {
      options.fix = true;
    } else if (arg == "--locked" || arg == "--unlocked") {
      // Either word replaces the -1 that stands for keeping each file's own state. When both are
      // given, the later one wins.
      options.locked = arg == "--locked" ? 1 : 0;
    } else if (arg == "--closed" || arg == "--open") {
      // Works like the locked pair, and independently of it: "--locked --open" gives locked 1 and
      // closed 0.
      options.closed = arg == "--closed" ? 1 : 0;
    } else if (arg == "--type") {
      if (i + 1 == args.size()) {
        error = "--type needs PRG, SEQ, USR or DEL";
        return std::nullopt;
      }
      // Stored before it is checked, which does no harm because a refused value returns nullopt
      // and options is dropped.
      options.type = args[++i];
      // The comparison is exact, so "prg" in lower case is refused.
      if (options.type != "PRG" && options.type != "SEQ" && options.type != "USR" &&
          options.type != "DEL") {
        error = "--type takes PRG, SEQ, USR or DEL, not " + options.type;
        return std::nullopt;
      }
    } else if (IsOption(arg, "--language")) {
      const std::optional<std::string> value = ValueOf(args, i, "--language");
      // Catches both the option at the end of the line, where there is no value, and
      // "--language=", where it is empty.
      if (!value || value->empty()) {
        error = "--language needs a language (English, Russian)";
        return std::nullopt;
      }
      // Any text that is not empty passes; the languages named in the error are not enforced here.
      options.language = *value;
    } else if (IsOption(arg, "--settings")) {
      const std::optional<std::string> value = ValueOf(args, i, "--settings");
      // An empty name is refused because an empty settings field already means that nothing is
      // kept after this run.
      if (!value || value->empty()) {
        error = "--settings needs a file";
        return std::nullopt;
      }
      options.settings = *value;
    } else if (const auto* c = std::find_if(
                   std::begin(kConfigurationOptions), std::end(kConfigurationOptions),
                   [&](const TConfigurationOption& o) { return IsOption(arg, o.option); });
               c != std::end(kConfigurationOptions)) {
      // c points at the matching row of the table, so ValueOf is given the name the argument was
      // matched with.
      const std::optional<std::string> value = ValueOf(args, i, c->option);
      // Counts up to the word that equals the value. "--charset lower" stops at 1; an unknown word
      // stops at the null, index 2, or at 3 for "--host-names", whose list is full. A missing
      // value equals no word and runs to the end too.
      std::size_t n = 0;
      while (n < c->words.size() && c->words[n] != nullptr && value != c->words[n]) ++n;
      // The size test must come before the null test, since for a full list n may be 3, one past
      // the last word.
      if (!value || n == c->words.size() || c->words[n] == nullptr) {
        // The third word is added only where the row has one: "--charset takes upper or lower",
        // but "--host-names takes type or prg or pc64".
        error = std::string(c->option) + " takes " + c->words[0] + " or " + c->words[1] +
                (c->words[2] != nullptr ? std::string(" or ") + c->words[2] : std::string());
        return std::nullopt;
      }
      // Appended, not replaced: an option given twice leaves two pairs in the order of the command
      // line, and whoever applies them must keep that order for the later one to win.
      options.configuration.emplace_back(Ascii(c->setting), n);
    } else if (arg == "--plugin") {
      if (i + 1 == args.size()) {
        error = "--plugin needs a path";
        return std::nullopt;
      }
      options.plugin = args[++i];
    } else if (arg.rfind("--plugin=", 0) == 0) {
      // 9 is the length of "--plugin=". With nothing after it the path stays empty, which stands
      // for the plugin beside the program.
      options.plugin = arg.substr(9);
    } else {
      // Whatever starts with '-' and matched no branch ends here, single-dash words such as "-x"
      // included. A file name like that has to follow "--".
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  // Comes before the command checks, so "--help" alone is a full command line. Words given with it
  // are not looked at, and command and arguments stay empty.
  if (options.help || options.version) return options;
  // Must precede the use of front() and begin() + 1 below, which need at least one word.
  if (words.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  options.command = words.front();
  // The command itself is left out, so in the counts below the image is argument 0 and counts as
  // one.
  options.arguments.assign(words.begin() + 1, words.end());
  // From here only the number of arguments is checked, not what they say. Options are not tied to
  // commands either: "--fix" with "list" is accepted here. A new command needs a branch in this
  // chain and its lines in UsageText.
  if (options.command == "list") {
    if (options.arguments.size() != 1) {
      error = "list takes one IMAGE";
      return std::nullopt;
    }
  } else if (options.command == "copy") {
    // Two is the image and the destination. With no names after them, arguments holds just these
    // two, which the usage text gives as copying everything in the root.
    if (options.arguments.size() < 2) {
      error = "copy takes IMAGE DEST [NAME ...]";
      return std::nullopt;
    }
  } else if (options.command == "put") {
    // The image and at least one host file; there is no upper limit.
    if (options.arguments.size() < 2) {
      error = "put takes IMAGE FILE [FILE ...]";
      return std::nullopt;
    }
  } else if (options.command == "delete") {
    if (options.arguments.size() < 2) {
      error = "delete takes IMAGE NAME [NAME ...]";
      return std::nullopt;
    }
  } else if (options.command == "dir") {
    // The only command with an optional single argument, so both ends of the range are tested: one
    // for the root, two with a folder.
    if (options.arguments.empty() || options.arguments.size() > 2) {
      error = "dir takes IMAGE [FOLDER]";
      return std::nullopt;
    }
  } else if (options.command == "basic" || options.command == "text") {
    // Two commands share the branch because they take the same arguments; the message is built
    // from the command so that it names the one typed.
    if (options.arguments.size() != 2) {
      error = options.command + " takes IMAGE NAME";
      return std::nullopt;
    }
  } else if (options.command == "new") {
    // Name and ID travel as one argument. If the shell splits "MY DISK,01" at the space, three
    // arguments arrive and the line is refused.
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
    // BLOCKS is only counted here and stays text in arguments.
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
    // Commands are compared exactly, so "List" ends here as well.
    error = "unknown command " + options.command;
    return std::nullopt;
  }
  return options;
}

// Built from one literal, not from the option table or the command chain, so a change to either
// must be made here by hand.
std::string UsageText() {
  return R"(Usage:
  tolvan-host [--plugin PATH] list IMAGE
  tolvan-host [--plugin PATH] copy IMAGE DEST [NAME ...]
  tolvan-host [--plugin PATH] --move copy IMAGE DEST [NAME ...]
  tolvan-host [--plugin PATH] [--move] copy IMAGE DESTIMAGE [NAME ...]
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
  tolvan-host [--plugin PATH] dir IMAGE [FOLDER]
  tolvan-host [--plugin PATH] basic IMAGE NAME
  tolvan-host [--plugin PATH] text IMAGE NAME
  tolvan-host --help | --version
Before the command, any of: --language NAME, --settings FILE, --host-names type|prg|pc64,
  --charset upper|lower, --ask-delete yes|no (a FAR 3 plugin's configuration)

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
         host files ("removed NAME"). When DEST is a disk image (an existing .d64, .d71,
         .d81 or .t64 file), the files go onto it as F5 (F6) between two image panels:
         the source's GetFilesW into a temporary folder, the target's PutFilesW from
         there, after a move the source's DeleteFilesW; prints "DEST:" and each file
         added, and after a move "IMAGE:" and each file removed.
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
  dir    prints the directory as a C64 lists it after LOAD"$",8 and LIST (the root's,
         or FOLDER's, a D81 sub-directory as list names it), through the FAR 3 plugin's
         menu entry "Directory as the C64 lists it", as UTF-8.
  basic  prints the disk file NAME as its BASIC listing ("View as BASIC listing").
  text   prints the disk file NAME as PETSCII text ("View as PETSCII text").
         --charset picks the character set of the three; the plugin's viewer text is
         printed as it is, UTF-8.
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
  --language NAME
                 the file manager's language, English (the default) or Russian: a FAR 3
                 plugin's texts come from its language file for it
  --settings FILE
                 keeps the FAR 3 plugin's settings in FILE from one run to the next, as
                 the file manager keeps them (default: for this run only)
  --host-names type|prg|pc64
                 copy: name host files by the file's type (NAME.prg, NAME.seq, ...), as
                 .prg always, or as PC64 files (NAME.p00, NAME.s00, ...)
  --charset upper|lower
                 names in the C64's upper case and graphics set, or in its lower and
                 upper case set (shown, and put back onto a disk, through that set)
  --ask-delete yes|no
                 whether the plugin asks before deleting (it is answered as Enter would)
  Each of the last three is stored in the settings, as the configuration dialog does.

Exit status: 0 when everything asked for was done; 1 when the plugin, the image, a name
or the destination fails, the plugin cancels the copy, or anything put, deleted,
created or moved out was refused or kept (a message on stderr says which), and for
check when anything on the disk disagrees with its BAM; 2 for a wrong command line.
)";
}

}  // namespace tolvan::host
