// panel_session: one image panel of a plugin, driven through its exports in the order the
// file manager calls them. The plugin's interface decides the sequence: a plugin that
// exports GetGlobalInfoW is a FAR 3 plugin (panel_session_far3), any other a FAR 1.x one
// (panel_session_far1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "name_escape.h"

namespace tolvan::host {

// One file of the listing, as the panel shows it.
struct TListedFile {
  std::string name;  // in the host's text: bytes (FAR 1.x) or UTF-8 (FAR 3)
  std::uint64_t size = 0;
  std::size_t item = 0;  // the session's own number for the item
  bool folder = false;   // an item the panel enters (FAR 3: a D81 sub-directory)
  // What the plugin tells the entry by (FAR 3's UserData), or 0.
  std::uintptr_t key = 0;
  // The part of key that stays with the entry when entries before it come or go (the
  // tolvan plugin's chain start, the key's low 16 bits; its place is the rest), or 0.
  std::uintptr_t entry = 0;
  std::string type;  // FAR 3: the type column (C0), "PRG", "*SEQ<"; empty otherwise
};

// One line of the panel's info panel (Ctrl+L), in the host's text.
struct TInfoLine {
  std::string text;
  std::string data;
  bool separator = false;  // a line that heads the ones below it, its text as the title
};

enum class TOpenResult {
  kOpened,
  kNotTaken,   // the plugin does not take the file
  kNotOpened,  // it takes the file, but could not open a panel on it
  kStopped,    // it takes the file, opened no panel and told the user why (FAR 3's PANEL_STOP)
};

enum class TCopyResult { kWritten, kFailed, kCancelled };

// A text the plugin showed in the host's viewer: its title and its text (UTF-8).
struct TShownText {
  std::string title;
  std::string text;
};

// What the plugins menu's entry for a blank disk did.
enum class TMenuResult { kNoEntry, kCalled };

class TPanelSession {
 public:
  virtual ~TPanelSession() = default;

  // Offers the image, by its full path, to the plugin as the file manager does.
  virtual TOpenResult Open(const std::string& image_path) = 0;
  // The panel title, in the host's text.
  virtual std::string Title() = 0;
  // The info panel's lines that came with the last Title(); none for FAR 1.x, whose
  // plugin gives none.
  virtual std::vector<TInfoLine> InfoLines() { return {}; }
  // The panel's files, the ".." item left out. Gives false when the plugin cannot list
  // the image (the panel would not open).
  virtual bool ReadListing(std::vector<TListedFile>& files) = 0;
  // Moves the panel as Enter on a folder (its name), ".." or the root ("\\") does; false
  // when the plugin refuses, and for a plugin that has no folders. The listing must be read
  // again after.
  virtual bool SetDirectory(const std::string& /*dir*/) { return false; }
  // Copies the given files of the listing into folder, as one copy from the panel into a
  // folder the user chose (with move as F6, after which the plugin removes them from the
  // image); gives the plugin's verdict.
  virtual TCopyResult GetFiles(const std::vector<const TListedFile*>& files,
                               const std::string& folder, bool move) = 0;

  // Puts the host files and folders at paths (each full) into the panel, as F5 (or F6
  // with move) from a folder panel with them selected does: one call per folder that holds
  // them, in the order given. kWritten only when every call gave success.
  virtual TCopyResult PutFiles(const std::vector<std::string>& paths, bool move);
  // Copies the given files of the listing into target's panel, as F5 (F6 with move) does
  // between two plugin panels: the source's GetFilesW (silent) into a temporary folder, the
  // target's PutFilesW from there with the same items, after a move the source's
  // DeleteFilesW with them (silent), each only when the one before gave success; then the
  // folder is deleted. Gives the put's verdict (the extraction's when that failed); a move's
  // scratch that fails gives kFailed. A FAR 1.x plugin has no such copy: throws THostError.
  virtual TCopyResult CopyToPanel(const std::vector<const TListedFile*>& files,
                                  TPanelSession& target, bool move);
  // Deletes the given files of the listing, as F8 does.
  virtual TCopyResult DeleteFiles(const std::vector<const TListedFile*>& files);
  // Chooses the plugins menu's entry called entry, the InputBoxes it shows answered with
  // typed in turn.
  virtual TMenuResult ChooseMenuEntry(const std::string& entry,
                                      const std::vector<std::string>& typed);

  // FAR 3's verbs of the disk. Each gives false for a plugin or interface without them.
  // A key pressed in the panel with the given files selected (ProcessPanelInputW: the
  // virtual key code and the shift, ctrl and alt state, FAR 3's bits); handled gets whether
  // the plugin took the key.
  virtual bool PressKey(std::uint16_t /*key*/, std::uint32_t /*modifiers*/,
                        const std::vector<const TListedFile*>& /*selected*/, bool& /*handled*/) {
    return false;
  }
  // F7: MakeDirectoryW with an empty name, the InputBoxes it shows answered with typed;
  // result gets the plugin's answer.
  virtual bool MakeDirectory(const std::vector<std::string>& /*typed*/, std::intptr_t& /*result*/) {
    return false;
  }
  // Chooses the plugins menu's entry called entry as F11 does in the image panel, with file
  // under the panel's cursor (null: the ".." item); shown gets what the plugin showed in
  // the viewer. kNoEntry for a plugin without such an entry.
  virtual TMenuResult ShowView(const std::string& /*entry*/, const TListedFile* /*file*/,
                               std::vector<TShownText>& /*shown*/) {
    return TMenuResult::kNoEntry;
  }

  // How this interface's names print and are read back.
  virtual const TNameForm& Names() const = 0;
  // Whether the plugin passes over files of 0 bytes, writing no host file for them (the
  // FAR 1.x plugin does; the FAR 3 one writes an empty file).
  virtual bool SkipsEmptyFiles() const = 0;
};

// Loads the plugin file and starts it, by the interface it exports. Throws THostError when
// the file cannot be loaded, is not a plugin the file manager would start, or lacks an
// export the sequence calls.
std::unique_ptr<TPanelSession> StartPlugin(const std::string& plugin_path);

}  // namespace tolvan::host
