// The conflict copy of a list written again, and its message on the text
// screen in the style of the in-use message: a text panel, white on blue,
// centred lines, and Esc to go on.
#include "trainer/wordlists/list_conflict.h"

#include <ctime>
#include <string>

#include "trainer/shell/panel_screen.h"
#include "wordfile/conflict_copy.h"
#include "wordfile/short_list_names.h"

namespace zel {
namespace {

// The list that `name` is a copy of, through copies of copies; `name`
// itself when it is no copy.
std::string FirstList(std::string name) {
  for (std::string of = ConflictCopyOf(name); !of.empty(); of = ConflictCopyOf(of)) name = of;
  return name;
}

// How the listing shows `name`: its short name where it has one.
std::string ShownName(Trainer& t, const std::string& name) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : t.files.List(".rus").entries) names.push_back(entry.name);
  for (const ShortListName& shortName : ShortListNames(names)) {
    if (shortName.name == name) return shortName.shortName;
  }
  return name;
}

int Centred(const std::string& text) { return 40 - static_cast<int>(text.size()) / 2; }

}  // namespace

void KeepConflictCopy(Trainer& t, FileId replacement) {
  const std::string list = FirstList(t.files.FolderName(t.fileName));
  const std::time_t now = std::time(nullptr);
  std::string copy;
  for (int attempt = 1;; ++attempt) {
    copy = OwnConflictCopyName(list, "trainer", now, attempt);
    if (t.files.CommitReplacementAs(replacement, copy)) break;
  }
  t.files.CloseAll();
  const std::string changed = "Another program changed " + t.fileName + " while you edited it.";
  const std::string kept = "Your version is kept beside it as " + ShownName(t, copy) + ".";
  const std::string join = "zellist merge joins the two lists.";
  DrawPanelScreen(t.screen, {6, 15, 10, 70},
                  {{8, Centred(changed), changed},
                   {9, Centred(kept), kept},
                   {10, Centred(join), join},
                   {12, 28, "Press <Esc> to continue."}});
  t.console.WaitForOneOf("\x1b");
  GoTo(EntryPoint::FileManagementMenu);
}

}  // namespace zel
