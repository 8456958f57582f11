// commands: what the user asked for, done through one panel of the plugin.
#include "commands.h"

#include <cstdio>
#include <memory>
#include <set>

#include "host_os.h"
#include "name_escape.h"
#include "panel_session.h"
#include "plugin_loader.h"
#include "write_watch.h"

namespace tolvan::host {

namespace {

// The plugin, loaded, with a panel open on the image and its listing read.
struct TOpenPanel {
  std::unique_ptr<TPlugin> plugin;
  std::unique_ptr<TPanelSession> session;
  std::string title;
  std::vector<TListedFile> files;
};

void CheckImage(const std::string& image) {
  switch (KindOf(image)) {
    case TPathKind::kMissing:
      throw THostError("no such image: " + image);
    case TPathKind::kFolder:
      throw THostError("the image " + image + " is a folder, not a file");
    case TPathKind::kOther:
      throw THostError("the image " + image + " is not a plain file");
    case TPathKind::kFile:
      break;
  }
}

TOpenPanel OpenImage(const TOptions& options, const std::string& image) {
  CheckImage(image);
  TOpenPanel panel;
  panel.plugin =
      std::make_unique<TPlugin>(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
  panel.session = std::make_unique<TPanelSession>(*panel.plugin);
  if (!panel.session->Open(AbsolutePath(image))) {
    throw THostError("the plugin does not take " + image + " (it opens .d64 images)");
  }
  panel.title = panel.session->Title();
  if (!panel.session->ReadListing(panel.files)) {
    throw THostError("cannot read the disk image " + image +
                     ": the plugin could not list it (unreadable, or not a disk image)");
  }
  return panel;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == kSeparator || folder.back() == '/')) {
    return folder + name;
  }
  return folder + kSeparator + name;
}

void CheckDestination(const std::string& dest) {
  switch (KindOf(dest)) {
    case TPathKind::kMissing:
      throw THostError("no such destination folder: " + dest);
    case TPathKind::kFolder:
      break;
    default:
      throw THostError("the destination " + dest + " is not a folder");
  }
}

// The listed files that the given names pick, in listing order; all of them for no names.
std::vector<const TListedFile*> Selection(const std::vector<TListedFile>& files,
                                          const std::vector<std::string>& texts,
                                          const std::string& image) {
  std::set<std::string> wanted;
  std::string problems;
  for (const std::string& text : texts) {
    std::optional<std::string> name = UnescapeName(text);
    if (!name) {
      problems += "\n  bad escape in the name \"" + text + "\" (a backslash begins \\xHH)";
      continue;
    }
    bool listed = false;
    for (const TListedFile& file : files) listed = listed || file.name == *name;
    if (!listed) {
      problems += "\n  not in the listing of " + image + ": \"" + text + "\"";
    }
    wanted.insert(*name);
  }
  if (!problems.empty()) throw THostError("nothing copied:" + problems);

  std::vector<const TListedFile*> selected;
  selected.reserve(files.size());
  for (const TListedFile& file : files) {
    if (texts.empty() || wanted.count(file.name) != 0) selected.push_back(&file);
  }
  return selected;
}

int Report(const THostError& error, std::FILE* err) {
  Print(err, std::string("tolvan-host: ") + error.what() + "\n");
  return kExitFailure;
}

}  // namespace

void Print(std::FILE* to, const std::string& text) { std::fwrite(text.data(), 1, text.size(), to); }

int RunList(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    TOpenPanel panel = OpenImage(options, image);
    Print(out, EscapeName(panel.title) + "\n");
    std::uint64_t total = 0;
    for (const TListedFile& file : panel.files) {
      std::fprintf(out, "%8llu  ", static_cast<unsigned long long>(file.size));
      Print(out, EscapeName(file.name) + "\n");
      total += file.size;
    }
    const std::size_t count = panel.files.size();
    std::fprintf(out, "%llu %s, %llu %s\n", static_cast<unsigned long long>(count),
                 count == 1 ? "file" : "files", static_cast<unsigned long long>(total),
                 total == 1 ? "byte" : "bytes");
    return kExitOk;
  } catch (const THostError& error) {
    return Report(error, err);
  }
}

int RunCopy(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    const std::string& dest = options.arguments.at(1);
    const std::vector<std::string> names(options.arguments.begin() + 2, options.arguments.end());
    CheckImage(image);
    CheckDestination(dest);
    TOpenPanel panel = OpenImage(options, image);
    const std::vector<const TListedFile*> selected = Selection(panel.files, names, image);
    if (selected.empty()) return kExitOk;
    std::vector<PluginPanelItem> records;
    records.reserve(selected.size());
    for (const TListedFile* file : selected) records.push_back(file->record);

    TWriteWatch watch(dest);
    const bool written = panel.session->GetFiles(std::move(records), dest);
    for (const std::string& name : watch.Written()) Print(out, JoinPath(dest, name) + "\n");
    // The plugin skips files without data silently; the user hears of them.
    for (const TListedFile* file : selected) {
      if (file->size == 0) {
        Print(err,
              "tolvan-host: " + EscapeName(file->name) + " holds no data: no host file written\n");
      }
    }
    if (!written) {
      throw THostError("not every file could be written into " + dest +
                       " (the plugin removed any it could not finish)");
    }
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

}  // namespace tolvan::host
