// options: --plugin and --help anywhere before "--", then the command and its arguments.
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
  if (options.help) return options;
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
  tolvan-host --help

Drives the tolvan plugin the way the file manager does: loads the plugin file, offers it
IMAGE (a .d64 disk image), and asks for the panel title, the listing or a copy.

  list   prints the panel title, one line per file (its size in bytes, then its name),
         and a last line with the number of files and their total size.
  copy   copies the named files, or every listed file when no NAME is given, into the
         existing folder DEST, as one panel copy; prints each host file written.
         NAME is a name as list prints it, escapes included; a NAME that begins with
         "-" goes after "--".

Names: a byte from 0x20 to 0x7E is shown as itself, except the backslash; any other
byte, and the backslash, is shown as \xHH (two hex digits). Names printed that way can be
given back to copy unchanged (quote them for the shell).

Options:
  --plugin PATH  the plugin file to load (default: tolvan.so or tolvan.dll in the
                 folder of this program)
  --help         this text

Exit status: 0 when everything asked for was done; 1 when the plugin, the image, a name
or the destination fails (a message on stderr says which); 2 for a wrong command line.
)";
}

}  // namespace tolvan::host
