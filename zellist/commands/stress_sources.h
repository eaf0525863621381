// Where zellist stress takes the stress from on this host: the stress
// dictionary's text, read at run time from the file Debian's
// mueller7accent-dict installs (never copied into zellist), and espeak-ng.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "speech/speech_devices.h"

namespace zel::zellist {

inline constexpr const char* kStressDictionary = "/usr/share/dictd/mueller7accent.dict.dz";

struct StressMakers {
  // The whole text of the dictionary at `path` (dictzip, gzip or plain
  // text); false and a reason when it cannot be read.
  std::function<bool(const std::string& path, std::string& text, std::string& error)> dictionary;
  std::function<std::unique_ptr<speech::SpeechEngine>(std::string& error)> engine;
};

StressMakers HostStressMakers();

}  // namespace zel::zellist
