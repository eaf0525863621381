// espeak-ng in synchronous mode: its synthesis callback hands the samples
// of each piece to the utterance being rendered.
#include "host/speech/espeak_engine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstdlib>

#include "host/program/shared_library.h"
#include "speech/engine_clauses.h"

namespace zel {
namespace {

constexpr const char* kEspeakName = "libespeak-ng.so.1";

struct EspeakLibrary {
  decltype(&espeak_ng_InitializePath) InitializePath;
  decltype(&espeak_ng_Initialize) Initialize;
  decltype(&espeak_ng_ClearErrorContext) ClearErrorContext;
  decltype(&espeak_ng_InitializeOutput) InitializeOutput;
  decltype(&espeak_ng_GetSampleRate) GetSampleRate;
  decltype(&espeak_SetSynthCallback) SetSynthCallback;
  decltype(&espeak_SetVoiceByName) SetVoiceByName;
  decltype(&espeak_Synth) Synth;
  decltype(&espeak_TextToPhonemes) TextToPhonemes;
  decltype(&espeak_SetPhonemeTrace) SetPhonemeTrace;
  int sampleRate = 0;
};

// Where the callback puts the samples of the utterance being rendered.
speech::Samples* rendering = nullptr;

int Collect(short* samples, int count, espeak_EVENT*) {
  if (rendering && samples && count > 0)
    rendering->insert(rendering->end(), samples, samples + count);
  return 0;
}

bool Load(EspeakLibrary& lib, std::string& error) {
  void* library = OpenSharedLibrary(kEspeakName, "speech", error);
  if (!library) return false;
  void* address = nullptr;
#define ZEL_ESPEAK(member, symbol)                                                     \
  if (!(address = FindSharedSymbol(library, kEspeakName, #symbol, "speech", error))) { \
    return false;                                                                      \
  }                                                                                    \
  lib.member = reinterpret_cast<decltype(lib.member)>(address);
  ZEL_ESPEAK(InitializePath, espeak_ng_InitializePath)
  ZEL_ESPEAK(Initialize, espeak_ng_Initialize)
  ZEL_ESPEAK(ClearErrorContext, espeak_ng_ClearErrorContext)
  ZEL_ESPEAK(InitializeOutput, espeak_ng_InitializeOutput)
  ZEL_ESPEAK(GetSampleRate, espeak_ng_GetSampleRate)
  ZEL_ESPEAK(SetSynthCallback, espeak_SetSynthCallback)
  ZEL_ESPEAK(SetVoiceByName, espeak_SetVoiceByName)
  ZEL_ESPEAK(Synth, espeak_Synth)
  ZEL_ESPEAK(TextToPhonemes, espeak_TextToPhonemes)
  ZEL_ESPEAK(SetPhonemeTrace, espeak_SetPhonemeTrace)
#undef ZEL_ESPEAK
  // The engine's own start (espeak_Initialize) writes its failure on
  // standard error, in the middle of the program's output: its parts are
  // called here, and the failure said in the program's words.
  lib.InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  if (lib.Initialize(&context) != ENS_OK) {
    lib.ClearErrorContext(&context);
    error = "the speech engine found no data (espeak-ng-data)";
    return false;
  }
  lib.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  lib.sampleRate = lib.GetSampleRate();
  if (lib.sampleRate <= 0) {
    error = "the speech engine found no data (espeak-ng-data)";
    return false;
  }
  lib.SetSynthCallback(Collect);
  if (lib.SetVoiceByName("ru") != EE_OK) {
    error = "the speech engine has no Russian voice (espeak-ng-data)";
    return false;
  }
  return true;
}

class Espeak : public speech::SpeechEngine {
 public:
  explicit Espeak(const EspeakLibrary& lib) : lib_(lib) {}

  std::vector<speech::PhonemeClause> Phonemes(std::string_view text) override {
    return speech::EngineClauses(std::string(text), [this](const void** at) {
      return lib_.TextToPhonemes(at, espeakCHARS_UTF8, 0);
    });
  }

  speech::Samples Render(std::string_view input, speech::EngineInput kind) override {
    speech::Samples samples;
    const std::string copy(input);
    rendering = &samples;
    const unsigned flags =
        espeakCHARS_UTF8 | (kind == speech::EngineInput::Phonemes ? espeakPHONEMES : 0u);
    lib_.Synth(copy.c_str(), copy.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    rendering = nullptr;
    return samples;
  }

  int SampleRate() const override { return lib_.sampleRate; }

  std::string Traced(std::string_view input, speech::EngineInput kind) {
    char* text = nullptr;
    size_t size = 0;
    FILE* trace = open_memstream(&text, &size);
    if (!trace) return {};
    lib_.SetPhonemeTrace(espeakPHONEMES_SHOW, trace);
    Render(input, kind);
    lib_.SetPhonemeTrace(0, nullptr);
    std::fclose(trace);
    std::string phonemes(text, size);
    std::free(text);
    while (!phonemes.empty() && (phonemes.back() == '\n' || phonemes.back() == ' '))
      phonemes.pop_back();
    return phonemes;
  }

 private:
  const EspeakLibrary& lib_;
};

}  // namespace

std::string SpokenPhonemes(speech::SpeechEngine& engine, std::string_view input,
                           speech::EngineInput kind) {
  return static_cast<Espeak&>(engine).Traced(input, kind);
}

std::unique_ptr<speech::SpeechEngine> OpenEspeak(std::string& error) {
  const EspeakLibrary* lib = LoadLibraryOnce<EspeakLibrary, Load>(error);
  if (!lib) return nullptr;
  return std::make_unique<Espeak>(*lib);
}

}  // namespace zel
