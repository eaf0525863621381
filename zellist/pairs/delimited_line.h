// Splitting one line of delimited text into fields: tab-, comma- or
// semicolon-separated, where a field may stand in double quotes ("" inside
// stands for one double quote) and so hold the separator. A quoted field
// ends on its own line: a pair is always one line.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zel::zellist {

enum class Separator { Auto, Tab, Comma, Semicolon };

char32_t SeparatorCharacter(Separator separator);
// "tab", "comma", "semicolon"; Auto for any other name.
Separator SeparatorNamed(std::string_view name);
std::string SeparatorName(Separator separator);

// The separator a line uses: a tab when it holds one, else a comma outside
// double quotes, else a semicolon outside double quotes, else a tab.
Separator DetectSeparator(std::u32string_view line);

// The fields are views of the line, or of `unquoted` for the fields whose
// doubled quotes had to be made single; valid while both are.
struct SplitLine {
  std::vector<std::u32string_view> fields;
  std::vector<bool> quoted;  // of each field: whether it stood in double quotes
  std::deque<std::u32string> unquoted;
  std::string refusal;  // empty when the line splits
};

SplitLine SplitFields(std::u32string_view line, Separator separator);
// The same into `result`, whose strings are reused.
void SplitFields(std::u32string_view line, Separator separator, SplitLine& result);

}  // namespace zel::zellist
