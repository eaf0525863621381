// Compiles the speech engine's data for its Russian voice, run under node
// at build time: ROOT holds phsource/ (the phonemes and intonations),
// dictsource/ (ru_rules, ru_list and the word lists beside them) and
// espeak-ng-data/lang/zle/ru; the compiled intonations, phoneme tables and
// ru_dict go into ROOT/espeak-ng-data. Compiled by the same engine that
// speaks them, the data always fits it.
//
// usage: node speech_data_compiler.js ROOT
#include <espeak-ng/espeak_ng.h>

#include <cstdio>
#include <string>

namespace {

// Reports a failed step with the engine's own message; true when it went well.
bool Succeeded(const char* step, espeak_ng_STATUS status, espeak_ng_ERROR_CONTEXT& context) {
  if (status == ENS_OK) return true;
  std::fprintf(stderr, "speech_data_compiler: %s failed: ", step);
  espeak_ng_PrintStatusCodeMessage(status, stderr, context);
  espeak_ng_ClearErrorContext(&context);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: speech_data_compiler ROOT\n");
    return 2;
  }
  const std::string root = argv[1];
  espeak_ng_InitializePath(root.c_str());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  // The engine's logs of what it compiled are long and of no use here;
  // each step has a log of its own, since some steps close theirs and some
  // do not (what is left open closes as the program ends).
  const auto log = [&root](const char* name) {
    std::FILE* file = std::fopen((root + "/" + name + ".log").c_str(), "w");
    return file ? file : stderr;
  };
  if (!Succeeded("the intonations", espeak_ng_CompileIntonation(log("intonations"), &context),
                 context) ||
      !Succeeded("the phonemes", espeak_ng_CompilePhonemeData(22050, log("phonemes"), &context),
                 context)) {
    return 1;
  }
  // The dictionary is compiled with the letters and rules of its own voice.
  // Taking the voice, the engine says that it cannot read ru_dict: the
  // file that is about to be compiled.
  const std::string dictionaries = root + "/dictsource/";
  if (!Succeeded("starting the engine", espeak_ng_Initialize(&context), context) ||
      !Succeeded("its output", espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr),
                 context) ||
      !Succeeded("the Russian voice", espeak_ng_SetVoiceByName("ru"), context) ||
      !Succeeded(
          "the Russian dictionary",
          espeak_ng_CompileDictionary(dictionaries.c_str(), "ru", log("dictionary"), 0, &context),
          context)) {
    return 1;
  }
  return 0;
}
