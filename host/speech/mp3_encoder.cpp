// libmp3lame's calls, declared here by their C prototypes (the library's
// interface has kept them since 3.98): building needs no LAME headers, and
// a machine without the library still builds and runs everything else.
#include "host/speech/mp3_encoder.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "host/program/shared_library.h"

namespace zel {
namespace {

constexpr const char* kLameName = "libmp3lame.so.0";

// An average of 40 kbit/s: speech from a formant engine stays clear (the
// encoder's low-pass sits at 10.5 kHz, near the top of 22,050 Hz samples)
// in five kilobytes a second, against WAV's 44 and LAME's quality-5 VBR's
// nine. Average, not constant: LAME writes the Info frame (frames, bytes,
// the encoder's delay and padding, which players read for the exact length)
// only for a variable bitrate through this interface.
constexpr int kMeanBitrateKbps = 40;
constexpr int kAlgorithmQuality = 2;  // 0 best .. 9 fastest: LAME's "near best", 4 ms a word
constexpr int kMono = 3;              // MPEG_mode MONO
constexpr int kAverageBitrate = 3;    // vbr_mode vbr_abr

struct LameState;  // lame_global_flags, opaque

struct LameLibrary {
  LameState* (*init)();
  int (*setInSamplerate)(LameState*, int);
  int (*setOutSamplerate)(LameState*, int);
  int (*setNumChannels)(LameState*, int);
  int (*setMode)(LameState*, int);
  int (*setVbr)(LameState*, int);
  int (*setMeanBitrate)(LameState*, int);
  int (*setQuality)(LameState*, int);
  int (*setWriteVbrTag)(LameState*, int);
  int (*initParams)(LameState*);
  int (*encodeBuffer)(LameState*, const short*, const short*, int, unsigned char*, int);
  int (*encodeFlush)(LameState*, unsigned char*, int);
  size_t (*lametagFrame)(const LameState*, unsigned char*, size_t);
  int (*close)(LameState*);
};

bool Load(LameLibrary& lib, std::string& error) {
  void* library = OpenSharedLibrary(kLameName, "MP3 encoder", error);
  if (!library) return false;
  void* address = nullptr;
#define ZEL_LAME(member, symbol)                                                          \
  if (!(address = FindSharedSymbol(library, kLameName, #symbol, "MP3 encoder", error))) { \
    return false;                                                                         \
  }                                                                                       \
  lib.member = reinterpret_cast<decltype(lib.member)>(address);
  ZEL_LAME(init, lame_init)
  ZEL_LAME(setInSamplerate, lame_set_in_samplerate)
  ZEL_LAME(setOutSamplerate, lame_set_out_samplerate)
  ZEL_LAME(setNumChannels, lame_set_num_channels)
  ZEL_LAME(setMode, lame_set_mode)
  ZEL_LAME(setVbr, lame_set_VBR)
  ZEL_LAME(setMeanBitrate, lame_set_VBR_mean_bitrate_kbps)
  ZEL_LAME(setQuality, lame_set_quality)
  ZEL_LAME(setWriteVbrTag, lame_set_bWriteVbrTag)
  ZEL_LAME(initParams, lame_init_params)
  ZEL_LAME(encodeBuffer, lame_encode_buffer)
  ZEL_LAME(encodeFlush, lame_encode_flush)
  ZEL_LAME(lametagFrame, lame_get_lametag_frame)
  ZEL_LAME(close, lame_close)
#undef ZEL_LAME
  return true;
}

class Mp3Encoder : public speech::SoundEncoder {
 public:
  explicit Mp3Encoder(const LameLibrary& lib) : lib_(lib) {}

  std::string Extension() const override { return "mp3"; }

  std::string Encode(const speech::Samples& samples, int sampleRate, std::string& error) override {
    LameState* lame = lib_.init();
    if (!lame) {
      error = "the MP3 encoder could not start (out of memory)";
      return {};
    }
    std::string bytes = EncodeWith(lame, samples, sampleRate, error);
    lib_.close(lame);
    return bytes;
  }

 private:
  std::string EncodeWith(LameState* lame, const speech::Samples& samples, int sampleRate,
                         std::string& error) {
    static constexpr int kMp3Rates[] = {8000,  11025, 12000, 16000, 22050,
                                        24000, 32000, 44100, 48000};
    if (std::find(std::begin(kMp3Rates), std::end(kMp3Rates), sampleRate) == std::end(kMp3Rates)) {
      error = "the MP3 encoder does not take " + std::to_string(sampleRate) + " samples a second";
      return {};
    }
    // The output rate is set, or LAME would resample to a lower one that it
    // thinks fits the bitrate.
    lib_.setInSamplerate(lame, sampleRate);
    lib_.setOutSamplerate(lame, sampleRate);
    lib_.setNumChannels(lame, 1);
    lib_.setMode(lame, kMono);
    lib_.setVbr(lame, kAverageBitrate);
    lib_.setMeanBitrate(lame, kMeanBitrateKbps);
    lib_.setQuality(lame, kAlgorithmQuality);
    lib_.setWriteVbrTag(lame, 1);
    if (lib_.initParams(lame) < 0) {
      error = "the MP3 encoder refused its settings";
      return {};
    }
    // LAME's own bound on what one call can give: 1.25 bytes a sample and 7,200.
    const int count = static_cast<int>(samples.size());
    std::vector<unsigned char> out(samples.size() + samples.size() / 4 + 7200);
    int made = lib_.encodeBuffer(lame, samples.data(), nullptr, count, out.data(),
                                 static_cast<int>(out.size()));
    if (made < 0) {
      error = "the MP3 encoder failed (" + std::to_string(made) + ")";
      return {};
    }
    std::string bytes(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(made));
    made = lib_.encodeFlush(lame, out.data(), static_cast<int>(out.size()));
    if (made < 0) {
      error = "the MP3 encoder failed (" + std::to_string(made) + ")";
      return {};
    }
    bytes.append(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(made));
    // The first frame was left empty for the Info frame, known only now.
    unsigned char tag[2880];
    const size_t tagSize = lib_.lametagFrame(lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= sizeof tag && tagSize <= bytes.size())
      bytes.replace(0, tagSize, reinterpret_cast<const char*>(tag), tagSize);
    return bytes;
  }

  const LameLibrary& lib_;
};

}  // namespace

std::unique_ptr<speech::SoundEncoder> OpenMp3Encoder(std::string& error) {
  const LameLibrary* lib = LoadLibraryOnce<LameLibrary, Load>(error);
  if (!lib) return nullptr;
  return std::make_unique<Mp3Encoder>(*lib);
}

}  // namespace zel
