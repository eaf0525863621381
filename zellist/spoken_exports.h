// The exports that speak or write other programs' packages: an Anki
// package (with sounds when asked) and the sound files of `speak`. Both
// report a failure on `err` and stop, as the other commands do.
#pragma once

#include <ostream>
#include <string>

#include "stress/stress_table.h"
#include "wordfile/word_list.h"

namespace zel::zellist {

// The list as an Anki package at `outPath`, its deck named `deckName`;
// `audio` adds one sound of each pair's Russian.
void WriteAnkiPackage(const WordList& list, const stress::StressTable& stress,
                      const std::string& deckName, const std::string& outPath, bool audio,
                      std::ostream& err);

// One WAV file of each pair's Russian in `folder` (made when missing):
// 001.wav for the first pair, and so on.
void WriteSoundFiles(const WordList& list, const stress::StressTable& stress,
                     const std::string& folder, std::ostream& err);

}  // namespace zel::zellist
