// A WAV file: the RIFF header of 16-bit mono PCM, then the samples.
#include "zellist/exports/wav_file.h"

#include <cstdint>

namespace zel::zellist {
namespace {

class Wav : public speech::SoundEncoder {
 public:
  std::string Extension() const override { return "wav"; }
  std::string Encode(const speech::Samples& samples, int sampleRate, std::string&) override {
    return WavBytes(samples, sampleRate);
  }
};

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string WavBytes(const speech::Samples& samples, int sampleRate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  Put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);  // the format chunk's size
  Put(out, 1, 2);   // PCM
  Put(out, 1, 2);   // one channel
  Put(out, static_cast<uint32_t>(sampleRate), 4);
  Put(out, static_cast<uint32_t>(sampleRate) * 2, 4);  // bytes a second
  Put(out, 2, 2);                                      // bytes a frame
  Put(out, 16, 2);                                     // bits a sample
  out += "data";
  Put(out, dataBytes, 4);
  for (int16_t sample : samples) Put(out, static_cast<uint16_t>(sample), 2);
  return out;
}

std::unique_ptr<speech::SoundEncoder> WavEncoder() { return std::make_unique<Wav>(); }

}  // namespace zel::zellist
