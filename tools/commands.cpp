// commands: what the user asked for, done through one panel of the plugin.
#include "commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "far3_dialog_api.h"
#include "far3_dialogs.h"
#include "far3_language.h"
#include "far3_panels.h"
#include "host_error.h"
#include "host_os.h"
#include "os_text.h"
#include "panel_session.h"
#include "plugin_loader.h"
#include "write_watch.h"

namespace tolvan::host {

namespace {

// The deepest folder the host goes into: a 1581's sub-directories nest 38 deep at most,
// and a plugin that would let the host go on for ever meets an end.
constexpr std::size_t kMaxFolderDepth = 40;

// One item of the panel's whole tree: its name as list prints it and copy takes it (the
// folders it lies in before it, each followed by "/"), those folders, and the item as it
// was listed there.
struct TTreeItem {
  std::string name;
  std::vector<std::string> folders;
  TListedFile file;
};

// The plugin, started, with a panel open on the image, the listing of its root read, and
// the whole tree below it. The panel stands at the root.
struct TOpenPanel {
  std::unique_ptr<TPanelSession> session;
  std::string title;
  std::vector<TInfoLine> info_lines;
  std::vector<TListedFile> files;
  std::vector<TTreeItem> tree;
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

std::string FolderText(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) text += folder + "/";
  return text;
}

// The items of files, where the panel stands (inside folders), and every item in the
// folders among them, all the way down; the panel goes into each folder and back out.
void ReadTree(TPanelSession& session, const std::string& image,
              const std::vector<TListedFile>& files, std::vector<std::string>& folders,
              std::vector<TTreeItem>& tree) {
  for (const TListedFile& file : files) {
    tree.push_back(TTreeItem{FolderText(folders) + file.name, folders, file});
    if (!file.folder) continue;
    const std::string where = "the folder " + FolderText(folders) + file.name + " of " + image;
    if (folders.size() >= kMaxFolderDepth) {
      throw THostError(where + " lies deeper than " + std::to_string(kMaxFolderDepth) +
                       " folders: not listed");
    }
    std::vector<TListedFile> inner;
    if (!session.SetDirectory(file.name)) {
      throw THostError("cannot enter " + where + ": the plugin refuses to go into it");
    }
    if (!session.ReadListing(inner)) {
      throw THostError("cannot list " + where + ": the plugin could not list it");
    }
    folders.push_back(file.name);
    ReadTree(session, image, inner, folders, tree);
    folders.pop_back();
    if (!session.SetDirectory("..")) {
      throw THostError("cannot leave " + where + ": the plugin refuses \"..\"");
    }
  }
}

TOpenPanel OpenImage(const TOptions& options, const std::string& image) {
  CheckImage(image);
  TOpenPanel panel;
  panel.session = StartPlugin(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
  switch (panel.session->Open(AbsolutePath(image))) {
    case TOpenResult::kNotTaken:
      throw THostError("the plugin does not take " + image +
                       " (it opens .d64, .d71, .d81 and .t64 images)");
    case TOpenResult::kNotOpened:
      throw THostError("cannot read the disk image " + image +
                       ": the plugin could not open it (unreadable, or not a disk image)");
    case TOpenResult::kStopped:
      // What the plugin said is printed already, as it said it.
      throw THostError("cannot read the disk image " + image +
                       ": the plugin stopped there and said why");
    case TOpenResult::kOpened:
      break;
  }
  panel.title = panel.session->Title();
  panel.info_lines = panel.session->InfoLines();
  if (!panel.session->ReadListing(panel.files)) {
    throw THostError("cannot read the disk image " + image +
                     ": the plugin could not list it (unreadable, or not a disk image)");
  }
  std::vector<std::string> folders;
  ReadTree(*panel.session, image, panel.files, folders, panel.tree);
  // Back at the root, whose listing is the one the session holds for a copy.
  if (panel.tree.size() != panel.files.size() && !panel.session->ReadListing(panel.files)) {
    throw THostError("cannot read the disk image " + image +
                     ": the plugin could not list it again");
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

// The items of the tree that the given names pick, in tree order; the root's items for no
// names (a folder among them is copied whole). A name held by several items picks each of
// them.
std::vector<const TTreeItem*> Selection(const TOpenPanel& panel,
                                        const std::vector<std::string>& texts,
                                        const std::string& image,
                                        const std::string& done = "copied") {
  const TNameForm& form = panel.session->Names();
  std::set<std::string> wanted;
  std::string problems;
  for (const std::string& text : texts) {
    std::optional<std::string> name = form.unescape(text);
    if (!name) {
      problems += "\n  bad escape in the name \"" + text + "\" (" + form.escape_rule + ")";
      continue;
    }
    bool listed = false;
    for (const TTreeItem& item : panel.tree) listed = listed || item.name == *name;
    if (!listed) {
      problems += "\n  not in the listing of " + image + ": \"" + text + "\"";
    }
    wanted.insert(*name);
  }
  if (!problems.empty()) throw THostError("nothing " + done + ":" + problems);

  std::vector<const TTreeItem*> selected;
  selected.reserve(panel.tree.size());
  for (const TTreeItem& item : panel.tree) {
    if (texts.empty() ? item.folders.empty() : wanted.count(item.name) != 0) {
      selected.push_back(&item);
    }
  }
  return selected;
}

// Takes the panel from the root into folders; throws THostError when the plugin refuses.
void EnterFolders(TPanelSession& session, const std::vector<std::string>& folders,
                  const std::string& image) {
  std::vector<std::string> done;
  for (const std::string& folder : folders) {
    done.push_back(folder);
    if (!session.SetDirectory(folder)) {
      throw THostError("cannot enter the folder " + FolderText(done) + " of " + image +
                       " (it has changed since it was listed)");
    }
  }
}

std::string ListingLine(std::uint64_t size, const std::string& name) {
  char column[32];
  std::snprintf(column, sizeof column, "%8llu  ", static_cast<unsigned long long>(size));
  return column + name + "\n";
}

std::string Totals(std::size_t count, std::uint64_t total) {
  char line[96];
  std::snprintf(line, sizeof line, "%llu %s, %llu %s\n", static_cast<unsigned long long>(count),
                count == 1 ? "file" : "files", static_cast<unsigned long long>(total),
                total == 1 ? "byte" : "bytes");
  return line;
}

// The label of the FAR 3 plugin's line that gives the BAM's figure.
constexpr char kBlocksFreeLabel[] = "Blocks free";

// An info panel line as text: a separator as "-- Disk --", a fact as "Name: GAMES", and
// the blocks free as a C64 ends a directory, "664 BLOCKS FREE.", or not at all without a
// figure.
std::string InfoLineText(const TInfoLine& line, const TNameForm& form) {
  const std::string text = form.escape(line.text);
  const std::string data = form.escape(line.data);
  if (line.separator) return text.empty() ? "--\n" : "-- " + text + " --\n";
  if (SaysInChosenLanguage(line.text, kBlocksFreeLabel))
    return data.empty() ? "" : data + " BLOCKS FREE.\n";
  return data.empty() ? text + ":\n" : text + ": " + data + "\n";
}

// What tells two listed files apart when listings are compared.
struct TFileKey {
  std::string_view name;
  std::uint64_t size = 0;
  std::uintptr_t key = 0;
  bool operator==(const TFileKey&) const = default;
};

struct TFileKeyHash {
  std::size_t operator()(const TFileKey& k) const {
    std::size_t h = std::hash<std::string_view>()(k.name);
    for (const std::uint64_t v : {k.size, static_cast<std::uint64_t>(k.key)}) {
      h ^= std::hash<std::uint64_t>()(v) + std::size_t{0x9E3779B9} + (h << 6) + (h >> 2);
    }
    return h;
  }
};

// The files of after that before does not hold, and the other way round: what a change
// added and removed, each once for each time it stands more often on one side. Files are
// told apart by entry, wherever they are listed: by name and size and, with keyed, by the
// part of the plugin's key that stays with the entry too (after a put a replaced file is
// told apart that way; a file put before others moves their places, not them). In time
// linear in the two listings: a directory of hundreds of files is compared at once.
std::vector<std::string> NotIn(const std::vector<TListedFile>& some,
                               const std::vector<TListedFile>& others, bool keyed) {
  auto key_of = [keyed](const TListedFile& file) {
    return TFileKey{file.name, file.size, keyed ? file.entry : 0};
  };
  // How many times each file stands among others and is not yet matched.
  std::unordered_map<TFileKey, std::size_t, TFileKeyHash> unmatched;
  unmatched.reserve(others.size());
  for (const TListedFile& other : others) ++unmatched[key_of(other)];
  std::vector<std::string> names;
  for (const TListedFile& file : some) {
    const auto found = unmatched.find(key_of(file));
    if (found != unmatched.end() && found->second > 0) {
      --found->second;
    } else {
      names.push_back(file.name);
    }
  }
  return names;
}

void PrintChanges(const TOpenPanel& panel, const std::vector<TListedFile>& before, bool keyed,
                  std::FILE* out) {
  const TNameForm& form = panel.session->Names();
  for (const std::string& name : NotIn(before, panel.files, keyed)) {
    Print(out, "removed " + form.escape(name) + "\n");
  }
  for (const std::string& name : NotIn(panel.files, before, keyed)) {
    Print(out, "added " + form.escape(name) + "\n");
  }
}

int Report(const THostError& error, std::FILE* err) {
  Print(err, std::string("tolvan-host: ") + error.what() + "\n");
  return kExitFailure;
}

}  // namespace

int RunView(const TOptions& options, std::FILE* out, std::FILE* err) {
  // The plugins menu's entries, as the FAR 3 plugin names them in English.
  const bool dir = options.command == "dir";
  const char* entry = dir                          ? "Directory as the C64 lists it"
                      : options.command == "basic" ? "View as BASIC listing"
                                                   : "View as PETSCII text";
  try {
    const std::string& image = options.arguments.at(0);
    TOpenPanel panel = OpenImage(options, image);
    std::vector<std::string> folders;
    std::string wanted;  // the file's name where the panel stands
    if (options.arguments.size() > 1) {
      const std::vector<const TTreeItem*> picked =
          Selection(panel, {options.arguments[1]}, image, dir ? "listed" : "shown");
      const TTreeItem& item = *picked.front();
      if (dir && !item.file.folder) throw THostError(item.name + " is no folder of " + image);
      folders = item.folders;
      if (dir) {
        folders.push_back(item.file.name);
      } else {
        wanted = item.file.name;
      }
    }
    EnterFolders(*panel.session, folders, image);
    std::vector<TListedFile> here;
    if (!panel.session->ReadListing(here)) throw THostError("cannot list " + image + " there");
    const TListedFile* file = nullptr;
    for (const TListedFile& f : here) {
      if (!dir && file == nullptr && f.name == wanted) file = &f;
    }
    std::vector<TShownText> shown;
    if (panel.session->ShowView(entry, file, shown) == TMenuResult::kNoEntry) {
      throw THostError("the plugin has no \"" + std::string(entry) + "\" in its plugins menu");
    }
    if (shown.empty()) throw THostError("the plugin showed nothing (it said why)");
    for (const TShownText& text : shown) Print(out, text.text);
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

int RunNew(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    const std::string full = AbsolutePath(image);
    const bool existed = KindOf(full) != TPathKind::kMissing;
    std::unique_ptr<TPanelSession> session =
        StartPlugin(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    if (session->ChooseMenuEntry("Create a disk image", {full, options.arguments.at(1)}) ==
        TMenuResult::kNoEntry) {
      throw THostError("the plugin's menu has no entry \"Create a disk image\"");
    }
    if (existed || KindOf(full) != TPathKind::kFile) {
      throw THostError("no disk image was created at " + image + " (the plugin said why)");
    }
    Print(out, image + "\n");
    return kExitOk;
  } catch (const THostError& error) {
    return Report(error, err);
  }
}

int RunList(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    TOpenPanel panel = OpenImage(options, image);
    const TNameForm& form = panel.session->Names();
    std::string listing = form.escape(panel.title) + "\n";
    std::uint64_t total = 0;
    std::size_t files = 0;
    for (const TTreeItem& item : panel.tree) {
      if (item.file.folder) {
        listing += "   <dir>  " + form.escape(item.name) + "\n";
        continue;
      }
      listing += ListingLine(item.file.size, form.escape(item.name));
      total += item.file.size;
      ++files;
    }
    listing += Totals(files, total);
    for (const TInfoLine& line : panel.info_lines) listing += InfoLineText(line, form);
    Print(out, listing);
    return kExitOk;
  } catch (const THostError& error) {
    return Report(error, err);
  }
}

namespace {

// Whether the file named path is a disk image by its extension (.d64, .d71, .d81, .t64 in
// any case), as the plugins take images.
bool IsImageName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".d64" || tail == ".d71" || tail == ".d81" || tail == ".t64";
}

// One panel copy per folder that holds picked items, in the order of the tree, each from
// inside that folder (entered and listed again) with the picked files listed there, the
// panel back at its root after each. Stops at a cancel; the result is kCancelled then,
// kFailed if any copy failed, kWritten otherwise.
template <typename TCopy>
TCopyResult CopyByFolder(TOpenPanel& panel, const std::vector<const TTreeItem*>& selected,
                         const std::string& image, TCopy copy) {
  std::vector<std::vector<std::string>> places;
  for (const TTreeItem* item : selected) {
    if (std::find(places.begin(), places.end(), item->folders) == places.end()) {
      places.push_back(item->folders);
    }
  }
  TCopyResult result = TCopyResult::kWritten;
  for (const std::vector<std::string>& place : places) {
    std::vector<TListedFile> here = panel.files;
    if (!place.empty()) {
      EnterFolders(*panel.session, place, image);
      if (!panel.session->ReadListing(here)) {
        throw THostError("cannot list the folder " + FolderText(place) + " of " + image);
      }
    }
    std::set<std::string> picked;
    for (const TTreeItem* item : selected) {
      if (item->folders == place) picked.insert(item->file.name);
    }
    std::vector<const TListedFile*> files;
    for (const TListedFile& file : here) {
      if (picked.count(file.name) != 0) files.push_back(&file);
    }
    const TCopyResult copied = copy(files);
    if (!place.empty() &&
        (!panel.session->SetDirectory("\\") || !panel.session->ReadListing(panel.files))) {
      throw THostError("cannot go back to the root of " + image);
    }
    if (copied == TCopyResult::kCancelled) return copied;
    if (copied == TCopyResult::kFailed) result = copied;
  }
  return result;
}

// copy IMAGE DESTIMAGE: both panels open, the picked files of each folder copied from the
// one into the other's root as F5 (F6) between two plugin panels does; prints what each
// image gained and lost.
int CopyToImage(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    const std::string& dest = options.arguments.at(1);
    const std::vector<std::string> names(options.arguments.begin() + 2, options.arguments.end());
    TOpenPanel source = OpenImage(options, image);
    TOpenPanel target = OpenImage(options, dest);
    const std::vector<const TTreeItem*> selected = Selection(source, names, image);
    if (selected.empty()) return kExitOk;
    const std::vector<TListedFile> source_before = source.files;
    const std::vector<TListedFile> target_before = target.files;
    const TCopyResult result =
        CopyByFolder(source, selected, image, [&](const std::vector<const TListedFile*>& files) {
          return source.session->CopyToPanel(files, *target.session, options.move);
        });
    // Both panels are read again, as the file manager reads them after the copy.
    for (TOpenPanel* panel : {&target, &source}) {
      panel->session->Title();
      if (!panel->session->ReadListing(panel->files)) {
        throw THostError("cannot read the disk image " + (panel == &target ? dest : image) +
                         " after the copy");
      }
    }
    Print(out, dest + ":\n");
    PrintChanges(target, target_before, true, out);
    if (options.move) {
      Print(out, image + ":\n");
      PrintChanges(source, source_before, false, out);
    }
    switch (result) {
      case TCopyResult::kWritten:
        return kExitOk;
      case TCopyResult::kCancelled:
        throw THostError("the copy into " + dest + " was cancelled");
      case TCopyResult::kFailed:
        break;
    }
    throw THostError(options.move
                         ? "not every file went onto " + dest + ": none was removed from " + image +
                               " (the plugin said why)"
                         : "not every file went onto " + dest + " (the plugin said why)");
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

}  // namespace

int RunCopy(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    const std::string& dest = options.arguments.at(1);
    const std::vector<std::string> names(options.arguments.begin() + 2, options.arguments.end());
    CheckImage(image);
    // A destination that is a disk image's file is the other panel.
    if (KindOf(dest) == TPathKind::kFile && IsImageName(dest)) {
      return CopyToImage(options, out, err);
    }
    CheckDestination(dest);
    TOpenPanel panel = OpenImage(options, image);
    const std::vector<const TTreeItem*> selected = Selection(panel, names, image);
    if (selected.empty()) return kExitOk;

    const std::vector<TListedFile> before = panel.files;
    TWriteWatch watch(dest);
    const TCopyResult result =
        CopyByFolder(panel, selected, image, [&](const std::vector<const TListedFile*>& files) {
          return panel.session->GetFiles(files, dest, options.move);
        });
    for (const std::string& name : watch.Written()) Print(out, JoinPath(dest, name) + "\n");
    if (options.move) {
      // The root is read again, as the file manager reads it after the move: files are
      // removed from there only.
      panel.session->Title();
      if (!panel.session->ReadListing(panel.files)) {
        throw THostError("cannot read the disk image " + image + " after the move");
      }
      PrintChanges(panel, before, false, out);
    }
    // A plugin that passes over files without data does so silently; the user hears of
    // them. One that writes them has printed their host files above.
    const TNameForm& form = panel.session->Names();
    for (const TTreeItem* item : selected) {
      if (!item->file.folder && item->file.size == 0 && panel.session->SkipsEmptyFiles()) {
        Print(err,
              "tolvan-host: " + form.escape(item->name) + " holds no data: no host file written\n");
      }
    }
    switch (result) {
      case TCopyResult::kWritten:
        break;
      case TCopyResult::kFailed:
        if (options.move) {
          throw THostError("not every file was moved out of " + image + " into " + dest +
                           " (the plugin said why)");
        }
        throw THostError("not every file could be written into " + dest +
                         " (the plugin removed any it could not finish)");
      case TCopyResult::kCancelled:
        throw THostError("the plugin cancelled the copy into " + dest +
                         " (the host files printed were written)");
    }
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

}  // namespace tolvan::host

namespace tolvan::host {
namespace {

// The virtual keys and shift states of the verbs (FAR 3's key records).
constexpr std::uint16_t kKeyF5 = 0x74, kKeyF6 = 0x75, kKeyF11 = 0x7A, kKeyA = 0x41;
constexpr std::uint32_t kShiftKey = 0x10, kCtrlKey = 0x08;

// The panel opened on image, standing in the folder that holds the named items (which
// must all lie in one), its listing there read, and those items.
struct TVerbPanel {
  TOpenPanel panel;
  std::vector<std::string> folders;
  std::vector<TListedFile> here;
  std::vector<const TListedFile*> picked;
};

// Takes the panel into v.folders and lists it there. At the root the listing is the one
// OpenImage() read last, as the file manager lists a panel once when it opens it.
void ListHere(TVerbPanel& v, const std::string& image) {
  if (v.folders.empty()) {
    v.here = v.panel.files;
    return;
  }
  EnterFolders(*v.panel.session, v.folders, image);
  if (!v.panel.session->ReadListing(v.here)) {
    throw THostError("cannot list the folder " + FolderText(v.folders) + " of " + image);
  }
}

TVerbPanel OpenForVerb(const TOptions& options, const std::string& image,
                       const std::vector<std::string>& names, const std::string& done) {
  TVerbPanel v;
  v.panel = OpenImage(options, image);
  const std::vector<const TTreeItem*> items = Selection(v.panel, names, image, done);
  if (!items.empty()) v.folders = items.front()->folders;
  for (const TTreeItem* item : items) {
    if (item->folders != v.folders) {
      throw THostError("nothing " + done + ": the files lie in more than one folder");
    }
  }
  ListHere(v, image);
  for (const TTreeItem* item : items) {
    for (const TListedFile& file : v.here) {
      if (file.name == item->file.name && file.key == item->file.key) v.picked.push_back(&file);
    }
  }
  return v;
}

// The folder's listing read again, as the file manager reads it after a change.
std::vector<TListedFile> ReadAgain(TVerbPanel& v, const std::string& image) {
  v.panel.session->Title();
  std::vector<TListedFile> after;
  if (!v.panel.session->ReadListing(after)) {
    throw THostError("cannot read the disk image " + image + " after the change");
  }
  return after;
}

// The folder that holds the file at path.
std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of(kSeparator == '/' ? "/" : "/\\");
  return cut == std::string::npos ? std::string(".")
         : cut == 0               ? path.substr(0, 1)
                                  : path.substr(0, cut);
}

std::string Where(const TVerbPanel& v, const std::string& name) {
  return FolderText(v.folders) + name;
}

// The files of after that before does not hold, printed as removed, then the other way
// round as added, each after the folders it lies in.
void PrintFolderChanges(const TVerbPanel& v, const std::vector<TListedFile>& before,
                        const std::vector<TListedFile>& after, bool keyed, std::FILE* out) {
  const TNameForm& form = v.panel.session->Names();
  for (const std::string& name : NotIn(before, after, keyed)) {
    Print(out, "removed " + form.escape(Where(v, name)) + "\n");
  }
  for (const std::string& name : NotIn(after, before, keyed)) {
    Print(out, "added " + form.escape(Where(v, name)) + "\n");
  }
}

// Takes the panel from the root into the folder "PART/SUB" names ("" for the root).
void EnterNamedFolder(TVerbPanel& v, const std::string& folder, const std::string& image) {
  std::string rest = folder;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    v.folders.push_back(rest.substr(0, slash));
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
  }
  ListHere(v, image);
}

}  // namespace

int RunPut(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < options.arguments.size(); ++i) {
      const std::string& file = options.arguments[i];
      if (KindOf(file) == TPathKind::kMissing) throw THostError("no such file: " + file);
      paths.push_back(AbsolutePath(file));
    }
    TVerbPanel v;
    v.panel = OpenImage(options, image);
    EnterNamedFolder(v, options.into, image);
    const TCopyResult result = v.panel.session->PutFiles(paths, options.move);
    // The panel is read again, as the file manager reads it after the call.
    PrintFolderChanges(v, v.here, ReadAgain(v, image), true, out);
    switch (result) {
      case TCopyResult::kWritten:
        return kExitOk;
      case TCopyResult::kCancelled:
        throw THostError("the plugin cancelled the put into " + image);
      case TCopyResult::kFailed:
        break;
    }
    throw THostError("not everything went onto " + image + " (the plugin said why)");
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

int RunDelete(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    const std::vector<std::string> names(options.arguments.begin() + 1, options.arguments.end());
    // The panel stands in the folder that holds the files, where they are deleted from.
    TVerbPanel v = OpenForVerb(options, image, names, "deleted");
    const TCopyResult result = v.panel.session->DeleteFiles(v.picked);
    PrintFolderChanges(v, v.here, ReadAgain(v, image), false, out);
    if (result != TCopyResult::kWritten) {
      throw THostError("not every file was deleted from " + image + " (the plugin said why)");
    }
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

int RunRename(const TOptions& options, std::FILE* out, std::FILE* err, bool copy) {
  try {
    const std::string& image = options.arguments.at(0);
    const std::string& old_name = options.arguments.at(1);
    const std::string& new_name = options.arguments.at(2);
    const char* done = copy ? "copied" : "renamed";
    TVerbPanel v = OpenForVerb(options, image, {old_name}, done);
    if (v.picked.size() != 1)
      throw THostError(std::string("nothing ") + done + ": " + old_name +
                       " names more than one file");
    bool handled = false;
    if (!v.panel.session->PressKey(copy ? kKeyF5 : kKeyF6, kShiftKey, v.picked, handled)) {
      throw THostError("the plugin takes no keys in its panel (it exports no ProcessPanelInputW)");
    }
    if (handled)
      throw THostError(std::string("the plugin took Shift+") + (copy ? "F5" : "F6") +
                       " itself: nothing " + done);
    // The file manager goes on with a copy (a move) of the current item to the other
    // panel's folder, here the image's own; the plugin asks the name, which is typed.
    const std::vector<TListedFile> before = v.here;
    TypeIntoInputBoxes({new_name});
    const TCopyResult result =
        v.panel.session->GetFiles(v.picked, FolderOf(AbsolutePath(image)), !copy);
    TypeIntoInputBoxes({});
    const std::vector<TListedFile> after = ReadAgain(v, image);
    const TNameForm& form = v.panel.session->Names();
    const std::vector<std::string> gone = NotIn(before, after, true);
    const std::vector<std::string> added = NotIn(after, before, true);
    if (!copy && gone.size() == 1 && added.size() == 1) {
      Print(out, "renamed " + form.escape(Where(v, gone[0])) + " to " +
                     form.escape(Where(v, added[0])) + "\n");
    } else {
      for (const std::string& name : gone)
        Print(out, "removed " + form.escape(Where(v, name)) + "\n");
      for (const std::string& name : added)
        Print(out, "added " + form.escape(Where(v, name)) + "\n");
    }
    if (result != TCopyResult::kWritten) {
      throw THostError(std::string("not ") + done + " on " + image + " (the plugin said why)");
    }
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

int RunAttrib(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    const std::vector<std::string> names(options.arguments.begin() + 1, options.arguments.end());
    TVerbPanel v = OpenForVerb(options, image, names, "changed");
    // The dialog's type buttons are named by the type, its boxes by the marks they set.
    std::map<std::string, std::intptr_t> answers;
    if (!options.type.empty()) answers[options.type] = far3::BSTATE_CHECKED;
    if (options.locked >= 0) answers["<"] = options.locked;
    if (options.closed >= 0) answers["*"] = options.closed;
    AnswerNextDialog(answers);
    bool handled = false;
    const std::vector<TListedFile> before = v.here;
    if (!v.panel.session->PressKey(kKeyA, kCtrlKey, v.picked, handled)) {
      throw THostError("the plugin takes no keys in its panel (it exports no ProcessPanelInputW)");
    }
    AnswerNextDialog({});
    if (!handled) throw THostError("the plugin did not take Ctrl+A: nothing changed");
    const std::vector<TListedFile> after = ReadAgain(v, image);
    const TNameForm& form = v.panel.session->Names();
    bool all = true;
    for (const TListedFile* file : v.picked) {
      bool changed = false;
      for (const TListedFile& now : after) {
        if (now.key != file->key || now.name != file->name) continue;
        if (now.type != file->type) {
          Print(out,
                form.escape(Where(v, file->name)) + ": " + file->type + " -> " + now.type + "\n");
          changed = true;
        }
      }
      // A file that already had what was asked for counts as done.
      const bool wanted = !options.type.empty() || options.locked >= 0 || options.closed >= 0;
      all = all && (changed || !wanted || file->type.find(options.type) != std::string::npos);
    }
    (void)before;
    if (!all) throw THostError("not every file was changed on " + image + " (the plugin said why)");
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

int RunLabel(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    TVerbPanel v = OpenForVerb(options, image, {}, "changed");
    const std::string before = v.panel.title;
    bool handled = false;
    v.panel.session->PressKey(kKeyF11, 0, {}, handled);
    if (v.panel.session->ChooseMenuEntry("Disk name and ID", {options.arguments.at(1)}) ==
        TMenuResult::kNoEntry) {
      throw THostError("the plugin's menu has no entry \"Disk name and ID\"");
    }
    const std::string after = v.panel.session->Title();
    const TNameForm& form = v.panel.session->Names();
    Print(out, form.escape(before) + " -> " + form.escape(after) + "\n");
    if (after == before)
      throw THostError("the disk's name and ID did not change (the plugin said why)");
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

int RunMkdir(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    std::string name = options.arguments.at(1);
    // "PART/NAME": made inside PART, which must be listed.
    std::vector<std::string> folders;
    for (std::size_t slash; (slash = name.find('/')) != std::string::npos;) {
      folders.push_back(name.substr(0, slash));
      name = name.substr(slash + 1);
    }
    TVerbPanel v = OpenForVerb(options, image, {}, "made");
    EnterFolders(*v.panel.session, folders, image);
    v.folders = folders;
    if (!v.panel.session->ReadListing(v.here)) {
      throw THostError("cannot list the folder " + FolderText(folders) + " of " + image);
    }
    std::intptr_t result = 0;
    if (!v.panel.session->MakeDirectory({name, options.arguments.at(2)}, result)) {
      throw THostError("the plugin makes no folders (it exports no MakeDirectoryW)");
    }
    const std::vector<TListedFile> after = ReadAgain(v, image);
    const TNameForm& form = v.panel.session->Names();
    for (const std::string& added : NotIn(after, v.here, true)) {
      Print(out, "added " + form.escape(Where(v, added)) + "\n");
    }
    if (result != 1) throw THostError("no folder was made on " + image + " (the plugin said why)");
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

int RunCheck(const TOptions& options, std::FILE* out, std::FILE* err) {
  try {
    const std::string& image = options.arguments.at(0);
    TVerbPanel v = OpenForVerb(options, image, {}, "checked");
    bool handled = false;
    v.panel.session->PressKey(kKeyF11, 0, {}, handled);
    // The offer to fix, when there is one, taken or declined.
    AnswerMessages({options.fix ? 0 : 1});
    if (v.panel.session->ChooseMenuEntry("Check the disk", {}) == TMenuResult::kNoEntry) {
      throw THostError("the plugin's menu has no entry \"Check the disk\"");
    }
    AnswerMessages({});
    // The report, printed; its last line ends in the number of its findings.
    std::string report;
    for (const TShownText& shown : TakeViewed()) {
      for (const char c : shown.text) {
        if (c != '\r') report += c;
      }
    }
    Print(out, report);
    std::size_t end = report.find_last_not_of("\n ");
    if (end == std::string::npos) throw THostError("the plugin showed no report for " + image);
    std::size_t start = end;
    while (start > 0 && report[start - 1] >= '0' && report[start - 1] <= '9') --start;
    if (start > end || report[end] < '0' || report[end] > '9') {
      throw THostError("the report for " + image + " ends in no count of its findings");
    }
    if (std::stoul(report.substr(start, end - start + 1)) != 0) {
      throw THostError("the disk " + image + " disagrees with its BAM (see the report)");
    }
    return kExitOk;
  } catch (const THostError& error) {
    std::fflush(out);
    return Report(error, err);
  }
}

}  // namespace tolvan::host
