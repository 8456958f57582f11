// options: the command line of tolvan-host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvan::host {

struct TOptions {
  bool help = false;
  bool version = false;
  bool move = false;                 // put and copy: as F6, the files go from their side
  std::string plugin;                // empty: the plugin beside the program
  std::string settings;              // empty: the settings live for this run only
  std::string language = "English";  // the file manager's, for a FAR 3 plugin's texts
  // The configuration's values to set before the plugin starts, by their settings names.
  std::vector<std::pair<std::string, std::uint64_t>> configuration;
  // attrib: the type to set ("PRG", "SEQ", "USR", "DEL"; empty: each keeps its own), and
  // locked and closed: 1 set, 0 cleared, -1 each keeps its own.
  std::string type;
  int locked = -1;
  int closed = -1;
  // check: mark used what the files reach and the BAM marks free.
  bool fix = false;
  std::string into;                    // put: the folder ("PART/SUB") it goes into; empty: the root
  std::string command;                 // "list" or "copy"
  std::vector<std::string> arguments;  // what follows the command
};

// Gives nothing and a reason in error when the command line is not one the host takes.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The text of --help.
std::string UsageText();

}  // namespace tolvan::host
