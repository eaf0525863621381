// The window presenter: the exact 640 x 350 picture of the screen model in
// an SDL window, scaled by whole numbers to the 4:3 shape of a PC monitor
// (see window_frame.h), with the blinking text cursor. Keys come from the
// window's events (see window_keys.h).
//
// Waiting for a key blocks in SDL_WaitEventTimeout. The timeout is the time
// to the next change of the picture (a blink of the cursor, the end of a
// flash) but at most kSignalCheckMs, so that an ending signal (SIGTERM,
// SIGHUP), which cannot wake SDL's wait itself, is noticed within that time.
// Without a blinking cursor the program wakes four times a second and does
// nothing else.
#include <signal.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/presenter_factory.h"
#include "host/signals.h"
#include "host/window_frame.h"
#include "host/window_identity.h"
#include "host/window_keys.h"
#include "screen/program_end.h"
#include "screen/render.h"

namespace zel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kBlinkHalfPeriod{250};
constexpr milliseconds kFlashLength{120};
constexpr int kSignalCheckMs = 250;
// Closing the window ends the program as Ctrl-C does.
constexpr int kClosedStatus = 130;

class WindowPresenter : public Presenter {
 public:
  explicit WindowPresenter(SDL_Window* window) : window_(window) {}
  ~WindowPresenter() override {
    SDL_FreeSurface(frame_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void Show(const Screen& screen) override {
    screen_ = &screen;
    Draw(screen, Clock::now());
  }

  Key TakeKey() override {
    TakeEvents();
    if (keys_.empty()) return {};
    Key key = std::move(keys_.front());
    keys_.pop_front();
    // The cursor shows at once after a key, as it does while typing on a PC.
    blinkStart_ = Clock::now();
    return key;
  }

  Key WaitKey(const Screen& screen) override {
    screen_ = &screen;
    for (;;) {
      if (Key key = TakeKey(); !key.empty()) return key;
      const auto now = Clock::now();
      Draw(screen, now);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, WaitTimeoutMs(screen, now)) == 1) Handle(event);
    }
  }

  void Beep() override {
    flashUntil_ = Clock::now() + kFlashLength;
    if (screen_) Draw(*screen_, Clock::now());
  }

  bool ColourDisplay() const override { return true; }

  // The launcher's child opens a window of its own; this one steps aside.
  void SuspendForChild() override { SDL_HideWindow(window_); }

  void ResumeAfterChild() override {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Keys pressed while the child ran were meant for it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    keys_.clear();
    redraw_ = true;
  }

 private:
  void TakeEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) Handle(event);
    if (TakeSuspendSignal()) raise(SIGSTOP);
    EndIfSignalled();
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw ProgramEnd{kClosedStatus, {}};
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramEnd{kClosedStatus, {}};
        redraw_ = true;
        break;
      case SDL_TEXTINPUT:
        for (Key& key : KeysForText(event.text.text)) keys_.push_back(std::move(key));
        break;
      case SDL_KEYDOWN: {
        KeyPress press = TranslateKeyPress(event.key.keysym.sym, event.key.keysym.mod);
        switch (press.command) {
          case WindowCommand::Key:
            keys_.push_back(std::move(press.key));
            break;
          case WindowCommand::EndProgram:
            throw ProgramEnd{ExitStatusForSignal(SIGINT), {}};
          case WindowCommand::ToggleFullScreen:
            if (event.key.repeat == 0) ToggleFullScreen();
            break;
          case WindowCommand::None:
            break;
        }
        break;
      }
      default:
        break;
    }
  }

  void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_ = true;
  }

  static PictureArea CellArea(int row, int column) {
    const int left = (column - 1) * kCellWidthPx;
    const int top = (row - 1) * kCellHeightPx;
    return {left, top, left + kCellWidthPx - 1, top + kCellHeightPx - 1};
  }

  static bool CursorBlinks(const Screen& screen) {
    return screen.Mode() == TextMode && screen.CursorVisible();
  }

  bool CursorOn(const Screen& screen, Clock::time_point now) const {
    return CursorBlinks(screen) && ((now - blinkStart_) / kBlinkHalfPeriod) % 2 == 0;
  }

  int WaitTimeoutMs(const Screen& screen, Clock::time_point now) const {
    auto timeout = milliseconds(kSignalCheckMs);
    if (CursorBlinks(screen)) {
      const auto intoPhase = (now - blinkStart_) % kBlinkHalfPeriod;
      timeout = std::min(timeout, std::chrono::ceil<milliseconds>(kBlinkHalfPeriod - intoPhase));
    }
    if (flashUntil_ > now) {
      timeout = std::min(timeout, std::chrono::ceil<milliseconds>(flashUntil_ - now));
    }
    return static_cast<int>(std::max<milliseconds::rep>(1, timeout.count()));
  }

  // The picture of the screen with the cursor on or off. Both are kept
  // until the screen changes, so a blink costs no drawing of the model.
  const std::vector<uint32_t>& Picture(const Screen& screen, bool cursorOn) {
    if (screen.Revision() != picturesRevision_) {
      for (auto& picture : pictures_) picture.clear();
      picturesRevision_ = screen.Revision();
    }
    std::vector<uint32_t>& picture = pictures_[cursorOn ? 1 : 0];
    if (picture.empty()) picture = RenderRgb(screen, cursorOn);
    return picture;
  }

  // Draws the picture when anything that it shows has changed, sending
  // only the part that changed unless the whole window needs drawing.
  void Draw(const Screen& screen, Clock::time_point now) {
    const bool cursorOn = CursorOn(screen, now);
    const bool flash = flashUntil_ > now;
    if (!redraw_ && screen.Revision() == shownRevision_ && cursorOn == shownCursorOn_ &&
        flash == shownFlash_) {
      return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    const FramePlacement place = PlaceFrame(target->w, target->h);
    if (!frame_ || frame_->w != place.widthPx) {
      SDL_FreeSurface(frame_);
      frame_ = SDL_CreateRGBSurfaceWithFormat(0, place.widthPx, place.heightPx, 32,
                                              SDL_PIXELFORMAT_RGB888);
      if (!frame_) return;
      redraw_ = true;
    }
    std::vector<uint32_t> flashed;
    const std::vector<uint32_t>* picture = &Picture(screen, cursorOn);
    if (flash) {
      flashed = *picture;
      for (uint32_t& pixel : flashed) pixel ^= 0xFFFFFF;
      picture = &flashed;
    }
    const bool whole = redraw_ || shownPicture_.size() != picture->size();
    PictureArea area = kWholePicture;
    if (!whole) {
      // A blink changes the cursor's cell alone.
      area = screen.Revision() == shownRevision_ && flash == shownFlash_
                 ? CellArea(screen.CursorRow(), screen.CursorColumn())
                 : ChangedArea(shownPicture_, *picture);
    }
    if (!area.Empty()) {
      ScaleFrame(*picture, place.scale, static_cast<uint32_t*>(frame_->pixels),
                 frame_->pitch / static_cast<int>(sizeof(uint32_t)), area);
      const int top = FirstFrameRowFor(area.top, place.heightPx);
      SDL_Rect part{area.left * place.scale, top, (area.right - area.left + 1) * place.scale,
                    FirstFrameRowFor(area.bottom + 1, place.heightPx) - top};
      SDL_Rect where{place.xPx + part.x, place.yPx + part.y, part.w, part.h};
      if (whole && (place.widthPx != target->w || place.heightPx != target->h)) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      }
      SDL_BlitSurface(frame_, &part, target, &where);
      if (whole) {
        SDL_UpdateWindowSurface(window_);
        shownPicture_ = *picture;
      } else {
        SDL_UpdateWindowSurfaceRects(window_, &where, 1);
        // Outside the area the two pictures are the same.
        const size_t from = static_cast<size_t>(area.top) * kWidthPx;
        const size_t to = static_cast<size_t>(area.bottom + 1) * kWidthPx;
        std::copy(picture->begin() + static_cast<std::ptrdiff_t>(from),
                  picture->begin() + static_cast<std::ptrdiff_t>(to),
                  shownPicture_.begin() + static_cast<std::ptrdiff_t>(from));
      }
    }
    redraw_ = false;
    shownRevision_ = screen.Revision();
    shownCursorOn_ = cursorOn;
    shownFlash_ = flash;
  }

  SDL_Window* window_;
  SDL_Surface* frame_ = nullptr;
  const Screen* screen_ = nullptr;
  std::deque<Key> keys_;
  std::vector<uint32_t> shownPicture_;
  std::array<std::vector<uint32_t>, 2> pictures_;
  uint64_t picturesRevision_ = 0;
  bool redraw_ = true;
  uint64_t shownRevision_ = 0;
  bool shownCursorOn_ = false;
  bool shownFlash_ = false;
  Clock::time_point blinkStart_ = Clock::now();
  Clock::time_point flashUntil_{};
};

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter(std::string_view title, std::string& error) {
  // The programs' own signal handlers stay in force; a trainer does not
  // keep the screen saver away; desktop effects stay on for this window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The class the desktop entry names; replaced, since a trainer started
  // from the launcher inherits the launcher's environment.
  const std::string windowClass = WindowClassName(title);
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a
  // program nobody can see must not start unless such a driver was asked for.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "cannot open a window: no graphical display (DISPLAY or WAYLAND_DISPLAY is not set)";
    SDL_Quit();
    return nullptr;
  }
  // On X11 the picture goes straight to the window (shared memory) rather
  // than through a 3D renderer, which on machines without a graphics card
  // costs far more CPU for every blink of the cursor.
  if (driver == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_Rect usable{0, 0, kFrameWidthPx, kFrameHeightPx};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int scale = FitScale(usable.w, usable.h);
  const std::string name(title);
  SDL_Window* window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kFrameWidthPx * scale, kFrameHeightPx * scale,
                                        SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  if (!SDL_GetWindowSurface(window)) {
    error = std::string("cannot draw in a window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kFrameWidthPx, kFrameHeightPx);
  WindowIcon icon = SuiteWindowIcon();
  if (SDL_Surface* iconSurface = SDL_CreateRGBSurfaceWithFormatFrom(
          icon.argb.data(), icon.sizePx, icon.sizePx, 32, icon.sizePx * 4,
          SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window, iconSurface);
    SDL_FreeSurface(iconSurface);
  }
  SDL_StartTextInput();
  return std::make_unique<WindowPresenter>(window);
}

}  // namespace zel
