// The Russian letters: building the 47 images at start-up (the template is
// read once per image), and drawing and typing a full-length expression.
#include <benchmark/benchmark.h>

#include <string>

#include "host/files/files.h"
#include "trainer/cyrillic/glyphs.h"
#include "trainer/cyrillic/phonetic_keyboard.h"
#include "trainer/cyrillic/russian_text.h"

namespace {

// The template comes from the current directory or, as a rule, from the
// build tree's data folder.
const std::string kDataDir = ".";

zel::GlyphStore Loaded() {
  zel::GlyphStore store;
  zel::Files files(kDataDir);
  zel::LoadGlyphs(files, store);
  return store;
}

void BM_LoadGlyphs(benchmark::State& state) {
  zel::Files files(kDataDir);
  for (auto _ : state) {
    zel::GlyphStore store;
    zel::LoadGlyphs(files, store);
    benchmark::DoNotOptimize(store.images[0].bytes.data());
  }
}
BENCHMARK(BM_LoadGlyphs)->Unit(benchmark::kMicrosecond);

// 32 bytes, most of them glyphs, as the longest stored expression.
void BM_DrawRussianText32(benchmark::State& state) {
  const zel::GlyphStore store = Loaded();
  zel::Screen screen;
  screen.SetScreenMode(zel::GraphicsMode);
  std::string text;
  for (int i = 0; i < 32; ++i) text.push_back(static_cast<char>(i % 3 == 0 ? 'O' : 127 + i));
  for (auto _ : state) {
    zel::TextPen pen = zel::TextPen::At(12, 20);
    zel::DrawRussianText(screen, store, text, pen);
    benchmark::DoNotOptimize(screen.Pixels().data());
  }
}
BENCHMARK(BM_DrawRussianText32);

void BM_TypeRussianKey(benchmark::State& state) {
  const zel::GlyphStore store = Loaded();
  zel::Screen screen;
  screen.SetScreenMode(zel::GraphicsMode);
  for (auto _ : state) {
    zel::RussianField field;
    for (char key : std::string("Zdravstvuj, mir! ^Q l[bl[ tebq&")) {
      zel::TypeRussianKey(screen, store, zel::CharKey(key), field);
    }
    benchmark::DoNotOptimize(field.text.data());
  }
}
BENCHMARK(BM_TypeRussianKey);

void BM_DrawKeyboardLegend(benchmark::State& state) {
  const zel::GlyphStore store = Loaded();
  zel::Screen screen;
  screen.SetScreenMode(zel::GraphicsMode);
  for (auto _ : state) {
    zel::DrawKeyboardLegend(screen, store);
    benchmark::DoNotOptimize(screen.Pixels().data());
  }
}
BENCHMARK(BM_DrawKeyboardLegend);

}  // namespace
