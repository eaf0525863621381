#include "host/program/user_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace zel {
namespace {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    // mkdtemp overwrites the X's in place, so the template must be a writable array.
    char name[] = "/tmp/zel-user-folder-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Scratch() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The temporary stream closes at the end of the statement, so the next statement can read the text
// back. An existing file is truncated.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
std::string Read(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// Sets an environment variable for one scope (unset when `value` is empty).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string, since setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    // An empty string still sets the variable, to an empty value; nullopt unsets it. The path test
    // uses both.
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFolder, PathFollowsTheDesktopsDataHome) {
  struct Case {
    std::optional<std::string> dataHome, home;
    std::string path;
  };
  // A relative XDG_DATA_HOME counts as none: "relative/data" with /home/ann gives
  // /home/ann/.local/share/zelvora. Without a usable HOME the path is empty and an error is set.
  const Case cases[] = {
      {"/data", "/home/ann", "/data/zelvora"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/zelvora"},
      {"", "/home/ann", "/home/ann/.local/share/zelvora"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/zelvora"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedVariable home("HOME", c.home);
    std::string error;
    EXPECT_EQ(UserFolderPath(error), c.path) << c.dataHome.value_or("(unset)");
    EXPECT_EQ(error.empty(), !c.path.empty()) << error;
  }
}

TEST(UserFolder, FirstUseCopiesTheSamplesAndLaterUsesTouchNothing) {
  Scratch scratch;
  const fs::path installed = scratch.path() / "installed";
  const fs::path source = scratch.path() / "source";
  fs::create_directories(installed);
  fs::create_directories(source);
  Write(installed / "verbs.rus", "installed verbs");
  Write(installed / "blank1.rus", "template");
  Write(installed / "zelvora2.doc", "instructions");
  Write(installed / "Russ1.dat", "old list");
  Write(source / "verbs.rus", "source verbs");
  Write(source / "food.rus", "source food");
  // None of these parents exists yet, so preparing the folder must make the whole chain.
  const fs::path folder = scratch.path() / "home/.local/share/zelvora";

  std::string error;
  ASSERT_TRUE(PrepareUserFolder(folder, {installed, source}, error)) << error;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  // Directory order is unspecified, hence the sort; capitals come first in byte order. blank1.rus
  // and zelvora2.doc must be missing from the result.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Russ1.dat", "food.rus", "verbs.rus"}));
  EXPECT_EQ(Read(folder / "verbs.rus"), "installed verbs");  // the first folder wins

  // The user's own changes stay, and a sample the user deleted stays gone.
  Write(folder / "verbs.rus", "my verbs");
  fs::remove(folder / "food.rus");
  ASSERT_TRUE(PrepareUserFolder(folder, {installed, source}, error)) << error;
  EXPECT_EQ(Read(folder / "verbs.rus"), "my verbs");
  EXPECT_FALSE(fs::exists(folder / "food.rus"));
}

TEST(UserFolder, AFileInTheWayIsAReason) {
  Scratch scratch;
  Write(scratch.path() / "zelvora", "not a folder");
  std::string error;
  EXPECT_FALSE(PrepareUserFolder(scratch.path() / "zelvora", {}, error));
  EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
  // The parent is a regular file here, so making the folder fails, with a different message.
  EXPECT_FALSE(PrepareUserFolder(scratch.path() / "zelvora/lists", {}, error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace zel
