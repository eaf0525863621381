/*
 * Runs launcher procedures for a test and turns the exceptions that end them into a RunResult. A
 * test presses keys, calls Run, then reads waits, which gets a copy of the screen at each wait for
 * a key.
 */
#include "tests/launcher/launcher_session.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "screen/program_end.h"

namespace zel::test {

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // The old value is copied first because setenv may invalidate the pointer from getenv. An unset
  // variable leaves old_ empty, so the destructor unsets the name again.
  if (const char* old = std::getenv(name)) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

LauncherSession::LauncherSession() {
  presenter.OnWait([this](const Screen& s) { waits.push_back(s); });
}

Launcher& LauncherSession::launcher() {
  if (!launcher_) launcher_.emplace(console, files);
  return *launcher_;
}

RunResult LauncherSession::Run(const std::function<void(Launcher&)>& procedure) {
  Launcher& l = launcher();
  try {
    procedure(l);
  } catch (const ScriptEnded&) {
    return {Outcome::ScriptEnded, 0, {}};
  } catch (const ProgramEnd& end) {
    return {Outcome::ProgramEnded, end.status, end.reason};
  }
  return {Outcome::Returned, 0, {}};
}

void LauncherSession::WriteScript(const std::string& path, const std::string& body) const {
  {
    // The inner block closes the stream, so the text is flushed before the mode changes.
    std::ofstream out(path, std::ios::trunc);
    out << "#!/bin/sh\n" << body;
  }
  chmod(path.c_str(), 0755);
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

}  // namespace zel::test
