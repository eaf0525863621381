// A stress dictionary in the capital-vowel notation: Russian text in which
// the stressed vowel of each word is a capital (прилагАтельное, жЁлудь,
// ктО-нибудь), as in Mueller's English-Russian dictionary that Debian
// packages (mueller7accent-dict): English headwords at the start of a
// line, their Russian on the indented lines below. What is kept is, for
// each word form a list needs, every way the dictionary marks it, how
// often, and under which headwords.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zel::stress {

// One way a form is marked: its stressed vowels, counted from 0 over the
// whole word (a hyphenated word is one word).
struct DictionaryWay {
  std::vector<int> vowels;
  int count = 0;
  // False when the only mark is a capital first letter, which may be the
  // capital of a name or of a sentence as well as a stress.
  bool sure = false;
  // The English headwords asked for under which it stands, in small letters.
  std::vector<std::string> headwords;
};

// Russian in small letters (UTF-8), other characters as they are.
std::string SmallLetters(std::string_view utf8);
// The same with ё as е: lists often write е for ё.
std::string FoldedYo(std::string_view small);

class StressDictionary {
 public:
  // Only forms whose FoldedYo(SmallLetters(form)) is in `wanted` are kept,
  // and of the headwords each stands under, those in `headwords`.
  explicit StressDictionary(std::unordered_set<std::string> wanted,
                            std::unordered_set<std::string> headwords = {})
      : wanted_(std::move(wanted)), headwords_(std::move(headwords)) {}

  // Reads the dictionary's text (UTF-8); words of no line, cut at the end
  // or in other letters are passed over.
  void Read(std::string_view text);

  // The ways of the form `small` (in small letters): its own, or where it
  // has none and holds no ё, those of the forms it is with ё for an е.
  std::vector<DictionaryWay> WaysOf(std::string_view small) const;
  // How many forms were kept.
  size_t Forms() const { return forms_.size(); }

 private:
  void Word(std::u32string_view word, const std::string& headword);

  std::unordered_set<std::string> wanted_;
  std::unordered_set<std::string> headwords_;
  std::unordered_map<std::string, std::vector<DictionaryWay>> forms_;
  std::unordered_map<std::string, std::vector<std::string>> byFolded_;
};

// What the dictionary says of a form, from its ways: a way seen once
// against another seen at least five times is taken for a misprint (морЕ
// against мОре), and sure ways outweigh unsure ones; one way left gives
// the stress, several a choice for the learner (зАмок, замОк).
struct DictionaryVerdict {
  enum class Kind { Unknown, Marked, Choose };
  Kind kind = Kind::Unknown;
  std::vector<int> vowels;             // Marked
  std::vector<DictionaryWay> choices;  // Choose, the most frequent first
};
DictionaryVerdict VerdictOf(std::vector<DictionaryWay> ways);

}  // namespace zel::stress
