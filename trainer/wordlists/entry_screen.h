// The entry screen: one English/Russian pair typed on two underlined lines
// of the graphics screen, then confirmed on a screen that shows it framed.
#pragma once

#include <string>

#include "host/files/files.h"
#include "trainer/shell/trainer.h"
#include "wordfile/word_list.h"

namespace zel {

// Where the screen starts: from a cleared screen with its header and status
// line, or (for a replacement while editing) on what the caller has drawn.
enum class EntryStart { WholeScreen, FieldsOnly };

// The list file that the pairs confirmed while making or adding go to.
struct OpenList {
  OpenList(FileId listFile, int entries, std::string closingBytes = {})
      : file(listFile), entryCount(entries), closing(std::move(closingBytes)) {}
  FileId file;
  int entryCount;  // entries in the file; grows with every pair written
  // Written before the first pair: closes a last field that the file left
  // open (no comma after it), so the pair does not join it.
  std::string closing;
};

// Runs the entry screen in t.listMode. In MakingNew and Adding each
// confirmed pair is written to `list` at once and the screen starts again;
// once the list holds kMaxListEntries, a message takes the place of the
// screen. In Editing the confirmed pair is returned. Leaving (Esc) goes to
// FileManagementMenu, which closes the list file.
WordEntry EnterPair(Trainer& t, EntryStart start, OpenList* list = nullptr);

// The longest expression; one more character shows the too-long screen.
inline constexpr int kMaxExpressionLength = 32;

}  // namespace zel
