// What the tools that walk the current directory (the lists, the database
// report) share: their settings rows, the name on the progress row, and the
// refusal of an output name that names image data; and the words for a
// walked or named image that could not be opened.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace cartola {

// One image source of a walk over a folder: the name to open, and the name
// the screens and reports give (relative to the folder walked).
struct WalkedName {
  std::string Path;
  std::string Shown;
};

// Every file below the folder `root` ("" the current one), in the walk's
// order (directory.h), each archive among them by its members. A folder below it that cannot be read is noted in
// `unreadable` ("folder NAME"), to be named at the end; false when `root`
// itself cannot be read.
bool NamesBelow(const std::string& root, std::vector<WalkedName>& names, std::vector<std::string>& unreadable);

// The members of the archive file `path` (shown as `shown`) as walked
// names ARCHIVE#MEMBER, in the archive's order; an archive that cannot be
// read is noted in `unreadable` with why. False then.
bool AddMemberNames(const std::string& path, const std::string& shown, std::vector<WalkedName>& names,
                    std::vector<std::string>& unreadable);

// The name of a walked file that failed to load, with why where it is a
// member of an archive that could not be unpacked.
std::string NameWithProblem(const std::string& shown);

// One settings row of the walk's screen: the label in light cyan, the value
// (a file name as typed, UTF-8) in light grey.
void WriteSetting(const std::string& label, const std::string& value);

// The name on the progress row (window row and column), cut to the room the
// row has left, each character in a cell of its own (a name's control bytes
// never move the cursor).
void ShowEntryName(int progressRow, int nameColumn, const std::string& entryName);

// An output file never replaces image data: a name that loads as an image
// ("l game.nes"), one that is there but cannot be read (it may be one), or
// one that names an existing set file or header file (.prm, .prg, .chr,
// .nam, .hdr, without regard to case) is refused with an error box before
// anything is made.
void RefuseWritingOverImageData(const std::string& outputName);

// A failure to load that says the file is not there (no file, or no regular
// file) rather than that a file there could not be read.
bool NamesNoFile(FileError failure);

// "File not found: NAME" when `failure` says there is no such file (a name
// the system cannot hold names none either), else "Cannot open file: NAME":
// a file that is there but cannot be read is not "not found".
std::string LoadFailureText(FileError failure, const std::string& name);

// A file of the walked directory that could not be read is left out, noted
// once, and named on standard error at the end ("cannot read NAME; it is not
// in the " + `output`), which fails the run.
void NoteUnreadable(std::vector<std::string>& unreadable, const std::string& name);
void NameUnreadable(const std::vector<std::string>& unreadable, const std::string& output);

}  // namespace cartola
