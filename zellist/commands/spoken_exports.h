// The exports that speak or write other programs' packages: an Anki
// package (with sounds when asked) and the sound files of `speak`. Both
// report a failure on `err` and stop, as the other commands do.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "speech/sound_encoder.h"
#include "stress/stress_table.h"
#include "wordfile/word_list.h"

namespace zel::zellist {

// The form of the sound files. MP3 is what Anki plays everywhere (desktop,
// web, phones) at about a sixth of WAV's size; where libmp3lame is missing the
// sounds are WAV, with a note on `err` saying why.
enum class SoundFormat { Mp3, Wav };

// What the spoken exports open: the speech engine and the MP3 encoder, the
// host's adapters unless a test gives others. Each gives nullptr and a
// reason when it cannot be had.
struct SoundMakers {
  std::function<std::unique_ptr<speech::SpeechEngine>(std::string&)> engine;
  std::function<std::unique_ptr<speech::SoundEncoder>(std::string&)> mp3;
};
SoundMakers HostSoundMakers();

// The list at `listPath` as an Anki package at `outPath`, its deck named
// `deckName`; `audio` adds one sound of each pair's Russian, in `format`.
// The list is read a pair at a time and each sound goes into the package
// as it is made.
void WriteAnkiPackage(const std::string& listPath, const std::string& deckName,
                      const std::string& outPath, bool audio, SoundFormat format, std::ostream& err,
                      const SoundMakers& makers = HostSoundMakers());

// One sound file of each pair's Russian in `folder` (made when missing):
// 001.mp3 (or 001.wav) for the first pair, and so on. A failure part of
// the way says which files were written before it.
void WriteSoundFiles(const WordList& list, const stress::StressTable& stress,
                     const std::string& folder, SoundFormat format, std::ostream& err,
                     const SoundMakers& makers = HostSoundMakers());

}  // namespace zel::zellist
