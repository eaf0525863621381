// zelvora2 in a web page. Before main runs, the page has mounted the lists'
// folder (kept in the browser's IndexedDB) and made it the current
// directory; the files that ship with the trainer are built into the page
// under kShippedFolder. When the trainer ends, the page is told how.
//
// The page also calls two functions of its own here while the trainer waits
// for a key: neither waits, so the trainer's suspended wait is not disturbed.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "host/browser_presenter.h"
#include "host/files.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/program_end.h"
#include "trainer/shell/trainer.h"
#include "trainer/testing/testing_state.h"
#include "zellist/zellist.h"

EM_JS(void, zel_page_ended, (int status, const char* reason),
      { Module.zelvoraPage.ended(status, UTF8ToString(reason)); });

namespace {

constexpr const char* kShippedFolder = "/zelvora";

// A string handed to the page, which frees it.
char* ForPage(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

// CP437 bytes (such as the instructions document) as UTF-8 text.
EMSCRIPTEN_KEEPALIVE char* zel_cp437_to_utf8(const char* bytes, int length) {
  return ForPage(zel::Cp437ToUtf8(std::string_view(bytes, static_cast<size_t>(length))));
}

// Why the trainer could not open a list named `utf8` in its folder, or an
// empty text: it types names of at most 8 characters of the PC character
// set and adds ".rus" to them.
EMSCRIPTEN_KEEPALIVE char* zel_list_name_problem(const char* utf8) {
  std::string name;
  if (!zel::Cp437FromUtf8(utf8, name)) return ForPage("it holds letters the trainer cannot type");
  const bool hidden = !name.empty() && name[0] == '.';
  const bool unsafe = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\';
  });
  if (hidden || unsafe) return ForPage("it holds signs that a list's name cannot");
  std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  for (char& c : end) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (end != ".rus") return ForPage("a list's name ends in .rus");
  if (name.size() < 5 || name.size() > 12) {
    return ForPage("the trainer opens names of 1 to 8 characters before .rus");
  }
  return ForPage("");
}

// zellist's import of the UTF-8 text file `textPath` into a new list at
// `listPath` (in a scratch folder: the page moves it into the lists' folder).
// Gives zellist's exit status and, after a tab, what it said.
EMSCRIPTEN_KEEPALIVE char* zel_import_text(const char* textPath, const char* listPath) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = zel::zellist::RunZellist({"import", textPath, listPath}, in, out, err);
  return ForPage(std::to_string(status) + "\t" + err.str());
}

}  // extern "C"

// The page's address may fix the seed of the test's question draw
// (index.html?seed=N, passed on as "--seed N"), so that the same keys draw
// the same questions every time, as screen_picture --seed does natively.
int main(int argc, char** argv) {
  std::optional<uint32_t> seed;
  if (argc == 3 && std::string_view(argv[1]) == "--seed") {
    seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  }
  int status = 0;
  std::string reason;
  try {
    const std::unique_ptr<zel::Presenter> presenter = zel::MakeBrowserPresenter();
    zel::Console console(*presenter);
    zel::Files files;
    files.SetDataDirectories({kShippedFolder});
    zel::Trainer trainer(console, files);
    trainer.testing->fixedSeed = seed;
    zel::RunTrainer(trainer);
  } catch (const zel::ProgramEnd& end) {
    status = end.status;
    reason = end.reason;
  } catch (const zel::FileFailure& failure) {
    status = 1;
    reason = "stopped after a file failure it does not handle (code " +
             std::to_string(failure.code) + ")";
  } catch (const std::exception& e) {
    status = 1;
    reason = e.what();
  }
  zel_page_ended(status, reason.c_str());
  return status;
}
