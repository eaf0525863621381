// The converter's screens: the introduction, the prompt and conversion
// loop, the report, and the one error screen that every failure leads to.
// A failure anywhere (the file layer calls the handler in force) shows the
// error screen and starts the loop afresh, which closes whatever was open.
#include "converter/converter.h"

#include <algorithm>

#include "converter/line_input.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

// Thrown by the error screen to go back to the start of the loop.
struct BackToPrompt {};

constexpr unsigned char kOldSmallYa = 174;
constexpr unsigned char kSmallYa = 127;

struct Conversion {
  Console& console;
  Screen& screen;
  Files& files;
  std::string oldName;
  std::string newName;
};

void ShowIntroduction(Screen& s) {
  s.PrintAt(3, 6, "This program will change the name of Zelvora 1.1 ");
  s.PrintAt(4, 6, "files and do other stuff to them so they work with version 2.0.");
  s.PrintAt(6, 6, "Type the file number without the RUSS prefix or the .DAT suffix.");
}

// A name cut to `room` characters, its last one "~" where it is cut, so that
// a long typed number keeps the line it is part of on its own row.
std::string FitName(const std::string& name, size_t room) {
  if (name.size() <= room) return name;
  return name.substr(0, room - 1) + "~";
}

// Characters from `column` to the end of a row.
size_t RowRoom(int column) { return static_cast<size_t>(kColumns - column + 1); }

void ShowErrorScreen(Conversion& c) {
  Screen& s = c.screen;
  s.ClearScreen();
  s.PrintAt(6, 8, "Something went wrong. ");
  s.PrintAt(8, 8, "Possibilities:");
  s.PrintAt(10, 13, "1.) You made a typing error.");
  const std::string before = "2.) The file ";
  const std::string after = " is not in this directory.";
  s.PrintAt(12, 13, before + FitName(InCapitals(c.oldName), RowRoom(13) - before.size() - after.size()) + after);
  s.PrintAt(14, 13, "3.) You entered more than just the file number.");
  s.PrintAt(17, 8, "Press the Space Bar to try again.");
  c.console.WaitKey();
  s.ClearScreen();
  throw BackToPrompt{};
}

// All fields of the old file on one line, each after the first preceded by
// a comma. A field that the list could not hold as one field refuses the
// whole file before anything is written. An ending signal ends the program
// inside a huge file too.
std::string JoinFields(Conversion& c, FileId old) {
  std::string joined;
  bool firstField = true;
  FieldReading reading;
  reading.poll = [&c] { c.console.EndIfAsked(); };
  while (HasMoreFields(c.files, old)) {
    c.console.EndIfAsked();
    const std::string field = MendVersion11Field(ReadField(c.files, old, &reading));
    if (!FieldFitsWordList(field)) c.files.Fail(kBadFileFormat);
    if (!firstField) joined += ',';
    joined += field;
    firstField = false;
  }
  return joined;
}

// One pass of the loop: the prompt, then one conversion and its report.
// False when the user ends the program.
bool ConvertOne(Conversion& c) {
  Screen& s = c.screen;
  c.files.CloseAll();
  s.PrintAt(13, 8, "To exit, press Enter without entering a name.");
  s.PrintAt(11, 8, "Type file number and press Enter: ");
  s.SetCursorVisible(true);
  const std::string fileNumber = ReadTypedLine(c.console);
  if (fileNumber.empty()) return false;

  c.oldName = "Russ" + fileNumber + ".dat";
  c.newName = fileNumber + ".rus";
  const FileId old = c.files.OpenForReading(c.oldName);
  const std::string joined = JoinFields(c, old);

  s.ClearScreen();
  c.files.Close(old);
  // The new list takes the place of an earlier one only once it is whole
  // on the disk, so a failed conversion never costs the earlier list.
  const FileId out = c.files.OpenReplacement(c.newName);
  c.files.Write(out, joined + "\r\n");
  c.files.CommitReplacement(out);

  const std::string calls = " is now called ";
  const size_t room = (RowRoom(8) - calls.size()) / 2;
  s.PrintAt(18, 8, FitName(c.oldName, room) + calls + FitName(c.newName, room));
  s.PrintAt(22, 8, "Press the Space Bar to convert another file.");
  c.console.WaitKey();
  s.ClearScreen();
  return true;
}

}  // namespace

std::string MendVersion11Field(std::string field) {
  std::replace(field.begin(), field.end(), static_cast<char>(kOldSmallYa),
               static_cast<char>(kSmallYa));
  return field;
}

bool FieldFitsWordList(std::string_view field) {
  // A comma or a line end would split the field; a leading double quote
  // would make the list's reader take it as the start of a quoted field.
  if (field.find_first_of(",\r\n") != std::string_view::npos) return false;
  return field.empty() || field.front() != '"';
}

std::string InCapitals(std::string_view name) {
  std::string capitals(name);
  for (char& ch : capitals) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  return capitals;
}

void RunConverter(Console& console, Files& files) {
  Conversion c{console, console.screen, files, {}, {}};
  files.SetFailureHandler([&c](int) { ShowErrorScreen(c); });
  Screen& s = console.screen;
  s.SetScreenMode(TextMode);
  s.SetColors(15, 1);
  s.ClearScreen();
  ShowIntroduction(s);
  for (;;) {
    try {
      if (!ConvertOne(c)) break;
    } catch (const BackToPrompt&) {
    }
  }
  files.CloseAll();
  s.ClearScreen();
  console.Show();
}

}  // namespace zel
