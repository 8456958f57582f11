// program: the command line, the command, and output that must arrive.
#include "program.h"

#include <cstdio>
#include <exception>

#include "commands.h"
#include "far3_language.h"
#include "far3_settings.h"
#include "options.h"
#include "os_text.h"
#include "version.h"

namespace tolvan::host {

namespace {

// Gives the exit status for one command line. Parse errors, help and version return before the
// language or any setting is touched. ParseOptions runs outside the try, so an exception from it
// reaches the caller, while a std::exception from a command becomes a message and kExitFailure.
int Run(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<TOptions> options = ParseOptions(args, error);
  if (!options) {
    Print(stderr, "tolvan-host: " + error + "\nTry tolvan-host --help.\n");
    return kExitUsage;
  }
  if (options->help) {
    Print(stdout, UsageText());
    return kExitOk;
  }
  if (options->version) {
    Print(stdout, "tolvan-host " TOLVAN_VERSION_STRING "\n");
    return kExitOk;
  }
  try {
    ChooseLanguage(options->language);
    // The configuration as the plugin will read it when it starts.
    if (!options->settings.empty()) UseSettingsFile(options->settings);
    // Runs after UseSettingsFile, so single values are set with the chosen file already in use.
    for (const auto& [name, value] : options->configuration) SetSetting(name, value);
    if (options->command == "list") return RunList(*options, stdout, stderr);
    if (options->command == "put") return RunPut(*options, stdout, stderr);
    if (options->command == "delete") return RunDelete(*options, stdout, stderr);
    if (options->command == "new") return RunNew(*options, stdout, stderr);
    if (options->command == "rename") return RunRename(*options, stdout, stderr, false);
    // Shares RunRename with "rename"; only the last argument, true here, tells the two apart.
    if (options->command == "copy-on-disk") return RunRename(*options, stdout, stderr, true);
    if (options->command == "attrib") return RunAttrib(*options, stdout, stderr);
    if (options->command == "label") return RunLabel(*options, stdout, stderr);
    if (options->command == "mkdir") return RunMkdir(*options, stdout, stderr);
    if (options->command == "check") return RunCheck(*options, stdout, stderr);
    if (options->command == "dir" || options->command == "basic" || options->command == "text") {
      return RunView(*options, stdout, stderr);
    }
    // Takes every command name not matched above, so a new command needs its branch before this
    // line.
    return RunCopy(*options, stdout, stderr);
  } catch (const std::exception& e) {
    Print(stderr, std::string("tolvan-host: ") + e.what() + "\n");
    return kExitFailure;
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  // The status is provisional: text may still sit in the buffer of stdout. ferror also catches a
  // write that failed earlier, when the flush itself succeeds.
  const int status = Run(args);
  // Output that never arrived (a full disk, a closed pipe) is a failure of its own.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("tolvan-host: cannot write the output\n", stderr);
    // An earlier failure keeps its own code: kExitUsage stays kExitUsage, and only kExitOk turns
    // into kExitFailure.
    return status == kExitOk ? kExitFailure : status;
  }
  return status;
}

}  // namespace tolvan::host
