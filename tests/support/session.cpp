/*
 * Gives tests a throwaway folder and runs trainer code in it to a definite end. Trainer code
 * leaves through exceptions: ScriptEnded when the scripted keys run out, ProgramEnd when the
 * program quits, Transfer when control moves to another entry point. Run turns these into a
 * SessionResult, after which the screen and the folder can be examined.
 */
#include "tests/support/session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "screen/program_end.h"

namespace zel::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern then holds the
  // real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string, like an empty one; Exists tells them apart.
std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Exists(std::string_view name) const { return std::filesystem::exists(File(name)); }

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TrainerSession::TrainerSession() = default;

void TrainerSession::AddTemplate() {
  std::filesystem::copy_file(std::string(ZELVORA_SOURCE_DIR) + "/data/blank1.rus",
                             dir.File("blank1.rus"),
                             std::filesystem::copy_options::overwrite_existing);
}

SessionResult TrainerSession::RunTrainer() {
  // Without zel:: the name would find this member function and recurse.
  return Run([&] { zel::RunTrainer(trainer); });
}

SessionResult TrainerSession::Run(const std::function<void()>& procedure,
                                  EntryPoint* transferredTo) {
  try {
    procedure();
  } catch (const ScriptEnded&) {
    return {SessionEnd::ScriptEnded, 0, {}};
  } catch (const ProgramEnd& end) {
    return {SessionEnd::ProgramEnded, end.status, end.reason};
  } catch (const Transfer& transfer) {
    // A transfer the caller did not ask about is passed on, so it cannot be mistaken for a normal
    // end.
    if (!transferredTo) throw;
    *transferredTo = transfer.to;
  }
  // Reached when the procedure returns by itself or after an accepted transfer; both are reported
  // as ScriptEnded.
  return {SessionEnd::ScriptEnded, 0, {}};
}

std::string TextAt(const Screen& screen, int row, int column, int length) {
  return screen.TextAt(row, column, length);
}

std::string Row(const Screen& screen, int row) {
  std::string text = screen.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Taking ints allows zero bytes and values above 127: Bytes({0, 200}) has length 2.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace zel::test
