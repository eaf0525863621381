// The page side is the object Module.zelvoraPage (web/page/screen.js): it draws
// frames on the canvas, shows the screen's text (its accessible form and the
// phone's view, web/page/screen_text.js), queues keydown events and resolves
// the wait.
#include "host/browser/browser_presenter.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/browser/browser_keys.h"
#include "host/terminal/cell_view.h"
#include "host/window/picture_changes.h"
#include "host/window/window_frame.h"
#include "screen/cp437.h"
#include "screen/program_end.h"
#include "screen/render.h"

// Shows a 640 x 480 frame of RGBA bytes, of which the rows from `top` to
// `bottom` changed.
EM_JS(void, zel_page_draw, (const uint8_t* rgba, int top, int bottom),
      { Module.zelvoraPage.draw(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), top, bottom); });

// The screen as 80 x 25 character cells, row by row, each a word: the
// Unicode character in bits 0-20, the displayed foreground colour in bits
// 21-24 and the background in 25-28; the text cursor's row and column
// (1-based), or 0 when the screen shows none.
EM_JS(void, zel_page_text, (const uint32_t* cells, int cursorRow, int cursorColumn), {
  Module.zelvoraPage.showText(HEAPU32.subarray(cells >> 2, (cells >> 2) + 80 * 25), cursorRow,
                              cursorColumn);
});

// Resolves when a key is queued, or after `timeoutMs` (never when negative).
EM_ASYNC_JS(void, zel_page_wait, (int timeoutMs),
            { await Module.zelvoraPage.waitForKey(timeoutMs); });

// Tells the page where to keep the number of keydowns it has queued, so
// that a poll for a key costs no call into the page while none waits.
EM_JS(void, zel_page_share_count, (int* count), { Module.zelvoraPage.shareCount(count); });

// The oldest queued keydown: its key value into `buffer` as UTF-8, and the
// modifiers as bits (1 Ctrl, 2 Alt, 4 the system key); -1 when none waits.
EM_JS(int, zel_page_take_key, (char* buffer, int size), {
  const press = Module.zelvoraPage.takeKey();
  if (!press) return -1;
  stringToUTF8(press.key, buffer, size);
  return (press.ctrl ? 1 : 0) | (press.alt ? 2 : 0) | (press.meta ? 4 : 0);
});

EM_JS(void, zel_page_toggle_full_screen, (), { Module.zelvoraPage.toggleFullScreen(); });

// Whether the program takes Russian on the phonetic keys, for the key pad.
EM_JS(void, zel_page_typing_russian, (int typing), { Module.zelvoraPage.typingRussian(!!typing); });

namespace zel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kYieldInterval{16};
// Ctrl+C ends the program as it does in a terminal and in the window.
constexpr int kInterruptedStatus = 130;

class BrowserPresenter : public Presenter {
 public:
  BrowserPresenter() : frame_(static_cast<size_t>(kFrameWidthPx) * kFrameHeightPx) {
    zel_page_share_count(&queued_);
  }
  ~BrowserPresenter() override { zel_page_share_count(nullptr); }
  BrowserPresenter(const BrowserPresenter&) = delete;
  BrowserPresenter& operator=(const BrowserPresenter&) = delete;

  void Show(const Screen& screen) override {
    screen_ = &screen;
    Draw(screen, Clock::now());
  }

  Key TakeKey() override {
    // A program that polls while it works gives the browser its turn now
    // and then: the page's events arrive and its canvas is painted.
    const auto now = Clock::now();
    if (now - lastYield_ >= kYieldInterval) {
      emscripten_sleep(0);
      lastYield_ = Clock::now();
    }
    return NextKey();
  }

  Key WaitKey(const Screen& screen) override {
    screen_ = &screen;
    for (;;) {
      if (Key key = NextKey(); !key.empty()) return key;
      const auto now = Clock::now();
      Draw(screen, now);
      zel_page_wait(WaitTimeoutMs(screen, now));
      lastYield_ = Clock::now();
    }
  }

  void Beep() override {
    changes_.Flash();
    if (screen_) Draw(*screen_, Clock::now());
  }

  bool ColourDisplay() const override { return true; }

  void TypingRussian(bool typing) override { zel_page_typing_russian(typing ? 1 : 0); }

 private:
  // The next key of the page's queue that means something to the program.
  Key NextKey() {
    while (queued_ > 0) {
      std::array<char, 64> name{};
      const int modifiers = zel_page_take_key(name.data(), static_cast<int>(name.size()));
      if (modifiers < 0) return {};
      const BrowserKeyPress press = TranslateBrowserKey(
          name.data(), {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0});
      switch (press.command) {
        case BrowserCommand::Key:
          changes_.KeyTaken();
          return press.key;
        case BrowserCommand::EndProgram:
          throw ProgramEnd{kInterruptedStatus, {}};
        case BrowserCommand::ToggleFullScreen:
          zel_page_toggle_full_screen();
          break;
        case BrowserCommand::None:
          break;
      }
    }
    return {};
  }

  // Until the picture next changes by itself; -1 when it never does.
  int WaitTimeoutMs(const Screen& screen, Clock::time_point now) const {
    const auto left = changes_.UntilNextChange(screen, now);
    if (!left) return -1;
    return static_cast<int>(
        std::max<milliseconds::rep>(1, std::chrono::ceil<milliseconds>(*left).count()));
  }

  // The screen's text, when it or its cursor has moved on since last told.
  void TellText(const Screen& screen) {
    const bool cursorShown = PictureChanges::CursorBlinks(screen);
    const int cursorRow = cursorShown ? screen.CursorRow() : 0;
    const int cursorColumn = cursorShown ? screen.CursorColumn() : 0;
    if (toldRevision_ == screen.Revision() && toldCursor_ == std::pair(cursorRow, cursorColumn))
      return;
    std::vector<ViewCell> view = CellView(screen);
    // Russian stored as Latin look-alikes is told as the Cyrillic it is,
    // where no glyph has been placed over it.
    for (const GlyphMark& mark : screen.RussianLetterMarks()) {
      ViewCell& cell = view[static_cast<size_t>((mark.Row() - 1) * kColumns + (mark.Column() - 1))];
      if (cell.ch == Cp437ToUnicode(screen.CellAt(mark.Row(), mark.Column()).ch))
        cell.ch = mark.letter;
    }
    text_.resize(view.size());
    for (size_t i = 0; i < view.size(); ++i) {
      text_[i] = static_cast<uint32_t>(view[i].ch & 0x1FFFFF) |
                 (static_cast<uint32_t>(view[i].foreground & 15) << 21) |
                 (static_cast<uint32_t>(view[i].background & 15) << 25);
    }
    zel_page_text(text_.data(), cursorRow, cursorColumn);
    toldRevision_ = screen.Revision();
    toldCursor_ = {cursorRow, cursorColumn};
  }

  void Draw(const Screen& screen, Clock::time_point now) {
    TellText(screen);
    const bool cursorOn = changes_.CursorOn(screen, now);
    const bool flash = changes_.Flashing(now);
    if (drawn_ && screen.Revision() == shownRevision_ && cursorOn == shownCursorOn_ &&
        flash == shownFlash_) {
      return;
    }
    std::vector<uint32_t> picture = RenderRgb(screen, cursorOn);
    if (flash) {
      for (uint32_t& pixel : picture) pixel ^= 0xFFFFFF;
    }
    const PictureArea area = drawn_ ? ChangedArea(shown_, picture) : kWholePicture;
    if (!area.Empty()) {
      ScaleFrame(picture, 1, frame_.data(), kFrameWidthPx, area);
      const int top = FirstFrameRowFor(area.top, kFrameHeightPx);
      const int bottom = FirstFrameRowFor(area.bottom + 1, kFrameHeightPx) - 1;
      // The pixels just scaled, 0xRRGGBB, to the canvas's bytes R, G, B, A
      // (little-endian words); the rest of the frame is converted already.
      for (int row = top; row <= bottom; ++row) {
        uint32_t* line = frame_.data() + static_cast<size_t>(row) * kFrameWidthPx;
        for (int x = area.left; x <= area.right; ++x) {
          const uint32_t rgb = line[x];
          line[x] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        }
      }
      zel_page_draw(reinterpret_cast<const uint8_t*>(frame_.data()), top, bottom);
      shown_ = std::move(picture);
    }
    drawn_ = true;
    shownRevision_ = screen.Revision();
    shownCursorOn_ = cursorOn;
    shownFlash_ = flash;
  }

  // Written by the page: the number of keydowns in its queue.
  int queued_ = 0;
  std::vector<uint32_t> frame_;
  std::vector<uint32_t> shown_;
  const Screen* screen_ = nullptr;
  bool drawn_ = false;
  uint64_t shownRevision_ = 0;
  bool shownCursorOn_ = false;
  bool shownFlash_ = false;
  std::vector<uint32_t> text_;
  uint64_t toldRevision_ = ~uint64_t{0};
  std::pair<int, int> toldCursor_{-1, -1};
  PictureChanges changes_;
  Clock::time_point lastYield_ = Clock::now();
};

}  // namespace

std::unique_ptr<Presenter> MakeBrowserPresenter() { return std::make_unique<BrowserPresenter>(); }

}  // namespace zel
