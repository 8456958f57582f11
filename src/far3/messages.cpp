// messages: the English table, checked against the ids at compile time, and the host's
// language files over it.
#include "messages.h"

#include <array>
#include <cstddef>
#include <vector>

#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

// Turns message ids and reasons into text in the host's language, with English behind it. Text and
// ReasonTemplate both go through LineText, which asks the host for a numbered line and falls back
// on the English handed to it; Format and ReasonText then fill the marks %1, %2 in that line. The
// numbering is one run: the messages at 0 to kMessages - 1, the reasons from kMessages on. So the
// enum, the table and a language file must keep the same order, and a message added moves the
// number of every reason.
constexpr std::size_t kMessages = static_cast<std::size_t>(TMsg::kCount);

// One line per id, in the enum's order.
constexpr std::array<const TChar*, kMessages> kEnglish = {
    TOLVAN_TEXT("Name"),
    TOLVAN_TEXT("Type"),
    TOLVAN_TEXT("Blocks"),
    TOLVAN_TEXT("Size"),
    TOLVAN_TEXT("Description"),

    TOLVAN_TEXT("Copy"),
    TOLVAN_TEXT("Move"),
    TOLVAN_TEXT("Delete"),
    TOLVAN_TEXT("Warning"),
    TOLVAN_TEXT("Error"),

    TOLVAN_TEXT("OK"),
    TOLVAN_TEXT("&Overwrite"),
    TOLVAN_TEXT("&Skip"),
    TOLVAN_TEXT("Overwrite &all"),
    TOLVAN_TEXT("S&kip all"),
    TOLVAN_TEXT("&Cancel"),

    TOLVAN_TEXT("Copy \"%1\" to:"),
    TOLVAN_TEXT("Copy %1 files to:"),
    TOLVAN_TEXT("Move \"%1\" to:"),
    TOLVAN_TEXT("Move %1 files to:"),

    TOLVAN_TEXT("The folder does not exist:"),
    TOLVAN_TEXT("This is not a folder:"),
    TOLVAN_TEXT("This is not a valid folder name:"),
    TOLVAN_TEXT("Nothing was copied."),

    TOLVAN_TEXT("The file already exists:"),
    TOLVAN_TEXT("New:"),
    TOLVAN_TEXT("Existing:"),
    TOLVAN_TEXT("1 byte"),
    TOLVAN_TEXT("%1 bytes"),

    TOLVAN_TEXT("Cannot write the file"),
    TOLVAN_TEXT("Cannot read the disk image"),
    TOLVAN_TEXT("It has changed since it was listed: Ctrl+R reads it again"),
    TOLVAN_TEXT("It ends inside its header or directory"),
    TOLVAN_TEXT("There is not enough memory"),
    TOLVAN_TEXT("Something unexpected went wrong"),

    TOLVAN_TEXT("The files were copied; they stay in the disk image, which cannot be changed:"),
    TOLVAN_TEXT("The files were copied; they stay in the disk image, which was not written:"),
    TOLVAN_TEXT("These were copied, and stay in the disk image:"),
    TOLVAN_TEXT("A locked file stays on the disk."),
    TOLVAN_TEXT("Folders and partitions stay on the disk: only files are moved out."),
    TOLVAN_TEXT("A later file of the same host name replaced its copy."),

    TOLVAN_TEXT("Copying file %1 of %2:"),
    TOLVAN_TEXT("%1 of %2 bytes"),
    TOLVAN_TEXT("Stop copying?"),
    TOLVAN_TEXT("&Stop"),
    TOLVAN_TEXT("&Continue"),

    TOLVAN_TEXT("Disk"),
    TOLVAN_TEXT("Name"),
    TOLVAN_TEXT("ID"),
    TOLVAN_TEXT("DOS type"),
    TOLVAN_TEXT("Format"),
    TOLVAN_TEXT("Files"),
    TOLVAN_TEXT("Blocks used"),
    TOLVAN_TEXT("Blocks free"),
    TOLVAN_TEXT("%1, %2 tracks"),
    TOLVAN_TEXT("T64 tape"),

    TOLVAN_TEXT("Save"),
    TOLVAN_TEXT("Create a disk image"),
    TOLVAN_TEXT("Create a disk image"),
    TOLVAN_TEXT("&Delete"),
    TOLVAN_TEXT("Delete \"%1\" from %2?"),
    TOLVAN_TEXT("Delete %1 files from %2?"),
    TOLVAN_TEXT("The disk holds a file of this name already:"),
    TOLVAN_TEXT("1 block"),
    TOLVAN_TEXT("%1 blocks"),
    TOLVAN_TEXT("The disk image was not changed:"),
    TOLVAN_TEXT("Cannot write the disk image:"),
    TOLVAN_TEXT("It is read-only, or its folder lets no file be made beside it."),
    TOLVAN_TEXT("Another program is changing this disk image; nothing was written."),
    TOLVAN_TEXT("The disk image has other names (hard links) that a change would split; nothing "
                "was written."),
    TOLVAN_TEXT("The disk image's owner or group could not be kept by a change; nothing was "
                "written."),
    TOLVAN_TEXT("Another program has this disk image open; nothing was written."),
    TOLVAN_TEXT("A tape image is only read."),
    TOLVAN_TEXT("This file was not put onto the disk:"),
    TOLVAN_TEXT("It needs %1; the disk has %2 free."),
    TOLVAN_TEXT("The directory has no free entry, and cannot grow."),
    TOLVAN_TEXT("Folders are not put onto a disk; skipped:"),
    TOLVAN_TEXT("Cannot read the file:"),
    TOLVAN_TEXT("This file was not deleted:"),
    TOLVAN_TEXT("The edited file was not saved into the disk image:"),
    TOLVAN_TEXT("It was not extracted from this panel, or not for editing."),
    TOLVAN_TEXT("Its entry on the disk changed since it was extracted."),
    TOLVAN_TEXT("File name (.d64, .d71 or .d81):"),
    TOLVAN_TEXT("Disk name and ID (NAME,ID):"),
    TOLVAN_TEXT("The file name must end in .d64, .d71 or .d81:"),
    TOLVAN_TEXT("Give the disk name, a comma and an ID of 1 or 2 characters:"),
    TOLVAN_TEXT("A file of that name exists already, and is left as it is:"),
    TOLVAN_TEXT("Cannot create the disk image:"),
    TOLVAN_TEXT("It is on the disk now, but its host file could not be deleted:"),
    TOLVAN_TEXT("It is on the disk now as it was read; its host file changed since, and stays:"),
    TOLVAN_TEXT("A folder of this name is on the disk."),
    TOLVAN_TEXT("Delete the folder \"%1\" and the %2 files in it?"),
    TOLVAN_TEXT("Delete the folder \"%1\" and the file in it?"),
    TOLVAN_TEXT("Delete the empty folder \"%1\"?"),
    TOLVAN_TEXT("Delete \"%1\", a partition of %2?"),
    TOLVAN_TEXT("The directory has too few free entries for these files, and cannot grow without "
                "changing \"%1\", "
                "whose chain runs through it."),
    TOLVAN_TEXT("A host .rel file does not say its record length; copy REL files between "
                "two disk panels, or as a PC64 .R00 file."),
    TOLVAN_TEXT("A partition is not copied onto another disk."),

    TOLVAN_TEXT("Rename"),
    TOLVAN_TEXT("Rename or move \"%1\" to:"),
    TOLVAN_TEXT("This file was not renamed:"),
    TOLVAN_TEXT("This file was not copied on the disk:"),
    TOLVAN_TEXT("A file cannot be copied onto itself."),
    TOLVAN_TEXT("A disk file's name has 1 to 16 characters."),

    TOLVAN_TEXT("Attributes"),
    TOLVAN_TEXT("Attributes of \"%1\""),
    TOLVAN_TEXT("Attributes of %1 files"),
    TOLVAN_TEXT("Type:"),
    TOLVAN_TEXT("&Each its own"),
    TOLVAN_TEXT("&Locked (<)"),
    TOLVAN_TEXT("&Closed (unchecked: * left open)"),
    TOLVAN_TEXT("REL files keep their type."),
    TOLVAN_TEXT("A folder or partition keeps its attributes."),
    TOLVAN_TEXT("The attributes of this file were not changed:"),
    TOLVAN_TEXT("&Set"),

    TOLVAN_TEXT("Disk name and ID"),
    TOLVAN_TEXT("Check the disk"),
    TOLVAN_TEXT("Disk name and ID"),
    TOLVAN_TEXT("Open a disk image in a panel first: this works on the image panel."),
    TOLVAN_TEXT("Check the disk"),
    TOLVAN_TEXT("Check of %1"),
    TOLVAN_TEXT("Nothing disagrees."),
    TOLVAN_TEXT("Blocks free by the BAM: %1"),
    TOLVAN_TEXT("Blocks free by what the files and the directory reach: %1"),
    TOLVAN_TEXT("Marked used, reached by nothing (left used): %1"),
    TOLVAN_TEXT("Reached, but marked free: %1"),
    TOLVAN_TEXT("Disagreements: %1"),
    TOLVAN_TEXT("The BAM marks free %1 sectors that the disk's files or directory reach:"),
    TOLVAN_TEXT("the DOS would write over them. Mark them used? (Nothing is freed.)"),
    TOLVAN_TEXT("&Mark used"),
    TOLVAN_TEXT("The BAM was not fixed:"),
    TOLVAN_TEXT("Cannot show the report:"),

    TOLVAN_TEXT("Make folder"),
    TOLVAN_TEXT("Name of the new folder (sub-directory):"),
    TOLVAN_TEXT("Size in blocks, whole tracks of 40, from %1 to %2:"),
    TOLVAN_TEXT("The size is not a multiple of 40 blocks from %1 to %2."),
    TOLVAN_TEXT("There is no run of 3 free tracks (120 blocks) for a folder."),
    TOLVAN_TEXT("A %1 disk holds no folders: only a 1581 disk (D81) has sub-directories."),
    TOLVAN_TEXT("A tape holds no folders."),
    TOLVAN_TEXT("The folder was not made:"),
    TOLVAN_TEXT("tolvan"),
    TOLVAN_TEXT("Host names when copying out:"),
    TOLVAN_TEXT("By &type: NAME.prg, NAME.seq, NAME.usr ..."),
    TOLVAN_TEXT("Always .&prg, as the FAR 1.x plugin"),
    TOLVAN_TEXT("PC&64 files: NAME.p00, NAME.s00 ... for emulators"),
    TOLVAN_TEXT("Character set of names:"),
    TOLVAN_TEXT("&Upper case and graphics"),
    TOLVAN_TEXT("&Lower and upper case (after Shift+Commodore)"),
    TOLVAN_TEXT("&Ask before deleting"),
    TOLVAN_TEXT("F&3 shows a BASIC program as its listing, SEQ as text"),

    TOLVAN_TEXT("View as BASIC listing"),
    TOLVAN_TEXT("View as PETSCII text"),
    TOLVAN_TEXT("Directory as the C64 lists it"),
    TOLVAN_TEXT("View"),
    TOLVAN_TEXT("%1 - BASIC listing"),
    TOLVAN_TEXT("%1 - PETSCII text"),
    TOLVAN_TEXT("%1 - directory"),
    TOLVAN_TEXT("(The listing ends here: the next line's link, $%1, points back.)"),
    TOLVAN_TEXT(
        "(The listing ends here: the next line's link, $%1, points past the end of the file.)"),
    TOLVAN_TEXT("(The listing ends here: the file ends inside a line.)"),
    TOLVAN_TEXT("(The listing ends here: the file ends before the program's end.)"),
    TOLVAN_TEXT("Not a BASIC program (those load at $0801, $0401, $1001, $1C01 or $4001):"),
    TOLVAN_TEXT("It loads at $%1."),
    TOLVAN_TEXT("Put the cursor on a file of the disk to view it."),
    TOLVAN_TEXT("The views work in a disk image panel: press F11 there."),
    TOLVAN_TEXT("Cannot show the view:"),
};

// A table one line short leaves the last entry null.
static_assert(kEnglish.back() != nullptr, "one text for every message id");

// The host's line of the language file at index, else english.
const TChar* LineText(std::size_t index, const TChar* english) {
  // The host keeps the strings of the language file of its language until that changes;
  // without one (no host, no file beside the plugin) it gives "", and the table stands.
  if (const GetMsgFn get_msg = StartupInfo().GetMsg; get_msg != nullptr) {
    const TChar* text = get_msg(&kPluginGuid, static_cast<std::intptr_t>(index));
    // Null and empty text are treated alike: a line left blank in a language file shows its
    // English sentence, not an empty label. The choice is made line by line, so a partly
    // translated file gives a mix of both languages.
    if (text != nullptr && *text != 0) return text;
  }
  return english;
}

}  // namespace

// The id must be below kCount, because the English entry is looked up before the host is asked.
// The pointer is either the host's string, good until its language changes, or a literal of the
// table, which stays for the whole run. A caller that keeps the text longer than the language has
// to copy it, while comparing the pointers of two calls can show that the language changed.
const TChar* Text(TMsg id) {
  const std::size_t index = static_cast<std::size_t>(id);
  return LineText(index, kEnglish[index]);
}

// The first argument takes the place of %1, the second that of %2, so a translation may put them
// in another order. For kFolderSize with "120" and "200" the English line becomes "Size in blocks,
// whole tracks of 40, from 120 to 200:". The views are read during the call only, and the result
// owns its text.
TString Format(TMsg id, std::initializer_list<TStringView> args) {
  return FillMarks<TChar>(Text(id), args.begin(), args.size());
}

// Gives the sentence of a reason with its marks still unfilled. The id must lie from 1 to
// kReasonLines; ReasonText takes kText out before it calls this, as such a reason brings its own
// text. The English fallback points into the static array, which is const once filled, so the
// pointer stays good after the return. Its first use fills the array, and C++ makes other threads
// wait until that is done.
const TChar* ReasonTemplate(TReasonId id) {
  // The English sentences as host text, made once.
  static const std::array<TString, kReasonLines> english = [] {
    std::array<TString, kReasonLines> texts;
    for (std::size_t i = 0; i < kReasonLines; ++i) {
      // Slot i holds the sentence of id i + 1, as the reasons with a sentence are numbered from 1;
      // the subtraction below has to undo the same step.
      texts[i] = HostFromAscii(EnglishTemplate(static_cast<TReasonId>(i + 1)));
    }
    return texts;
  }();
  const std::size_t line = static_cast<std::size_t>(id) - 1;
  // The reasons stand right behind the messages in the language file: id 1 is asked for at
  // kMessages, the first number no TMsg uses, and id 5 at kMessages + 4. Without the offset a
  // reason would come out as one of the panel's messages.
  return LineText(kMessages + line, english[line].c_str());
}

// A reason is a small tree: its arguments are reasons too, and each is turned into text by this
// same function before the outer sentence is filled. An inner sentence is therefore translated on
// its own, and the recursion ends at a kText reason or at one without arguments.
TString ReasonText(const TReason& reason) {
  // Literal text, such as a name or a number put into a sentence, is taken as UTF-8 and is neither
  // looked up in the language file nor searched for marks here.
  if (reason.id == TReasonId::kText) return HostFromUtf8(reason.text);
  std::vector<TString> args;
  args.reserve(reason.args.size());
  // The order of the arguments is kept, since their places decide which mark each one fills. The
  // strings live in args until FillMarks has built the result, so nothing returned points into
  // them.
  for (const TReason& arg : reason.args) args.push_back(ReasonText(arg));
  return FillMarks<TChar>(ReasonTemplate(reason.id), args.data(), args.size());
}

}  // namespace tolvan::far3
