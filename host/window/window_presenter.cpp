// The window presenter: the exact 640 x 350 picture of the screen model in
// an SDL window, scaled by whole numbers to the 4:3 shape of a PC monitor
// (see window_frame.h), with the blinking text cursor. Keys come from the
// window's events (see window_keys.h). SDL itself is loaded when the first
// window opens (see sdl_library.h).
//
// Waiting for a key sleeps until a key, a change of the window, a signal or
// the time of the next change of the picture (a blink of the cursor, the
// end of a flash): on X11 in one poll() on the X connection and the signal
// pipe (window_x11_wait.h), elsewhere in SDL's wait, which a thread wakes
// for each signal (window_signal_events.h). Without a blinking cursor the
// program sleeps until the user or a signal wakes it.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/program/presenter_factory.h"
#include "host/program/signals.h"
#include "host/window/picture_changes.h"
#include "host/window/sdl_library.h"
#include "host/window/window_frame.h"
#include "host/window/window_identity.h"
#include "host/window/window_keys.h"
#include "host/window/window_signal_events.h"
#include "host/window/window_x11_area.h"
#include "host/window/window_x11_wait.h"
#include "screen/program_end.h"
#include "screen/render.h"

namespace zel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the window looks for signals in case the thread that turns them
// into events could not start.
constexpr milliseconds kSignalCheckFallback{250};
// The largest part of the frame (in frame pixels) sent straight to an X11
// window: a cell at the scales of today's displays.
constexpr int kDirectAreaPx = 64 * 128;
// Closing the window ends the program as Ctrl-C does.
constexpr int kClosedStatus = 130;

class WindowPresenter : public Presenter {
 public:
  WindowPresenter(const SdlLibrary& sdl, SDL_Window* window)
      : sdl_(sdl),
        window_(window),
        x11Wait_(X11EventWait::For(sdl, window)),
        x11Area_(X11AreaWriter::For(sdl, window)) {
    if (!x11Wait_) signalEvents_ = std::make_unique<WindowSignalEvents>(sdl);
  }
  ~WindowPresenter() override {
    signalEvents_.reset();
    x11Area_.reset();
    sdl_.SDL_FreeSurface(frame_);
    sdl_.SDL_DestroyWindow(window_);
    sdl_.SDL_Quit();
  }
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void Show(const Screen& screen) override {
    screen_ = &screen;
    Draw(screen, Clock::now());
    FlushDirectDrawing();
  }

  Key TakeKey() override {
    TakeEvents();
    return NextKey();
  }

  Key WaitKey(const Screen& screen) override {
    screen_ = &screen;
    for (;;) {
      TakeSignals();
      if (Key key = NextKey(); !key.empty()) return key;
      const auto now = Clock::now();
      Draw(screen, now);
      // Both waits look at the window system's events before they sleep, so
      // when one ends without an event there is nothing new to look at: the
      // next round only draws the blink and sleeps again.
      if (x11Wait_) {
        if (x11Wait_->Wait(WaitTimeoutMs(screen, now))) TakeWaitingEvents();
      } else {
        SDL_Event event;
        if (sdl_.SDL_WaitEventTimeout(&event, WaitTimeoutMs(screen, now)) == 1) Handle(event);
      }
    }
  }

  void Beep() override {
    changes_.Flash();
    if (screen_) Draw(*screen_, Clock::now());
    FlushDirectDrawing();
  }

  bool ColourDisplay() const override { return true; }

  // Events are taken into the key queue, so a close or a signal ends the
  // program and keys wait for the next screen.
  void EndIfAsked() override { TakeEvents(); }

  // The launcher's child opens a window of its own; this one steps aside.
  void SuspendForChild() override { sdl_.SDL_HideWindow(window_); }

  void ResumeAfterChild() override {
    sdl_.SDL_ShowWindow(window_);
    sdl_.SDL_RaiseWindow(window_);
    // Keys pressed while the child ran were meant for it.
    sdl_.SDL_PumpEvents();
    sdl_.SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    keys_.clear();
    redraw_ = true;
  }

 private:
  void TakeEvents() {
    // Loops that poll while they work (loading a list) call this once per
    // step, and every look at the events reads the window system's socket;
    // looking at most once a millisecond keeps them as fast as in a
    // terminal, and a key still arrives within a millisecond.
    const auto now = std::chrono::floor<milliseconds>(Clock::now());
    if (now != lastEventCheck_) {
      lastEventCheck_ = now;
      TakeWaitingEvents();
    }
    TakeSignals();
  }

  // What went straight to the X11 window goes out at once when no wait
  // follows (a wait sends it together with looking for events).
  void FlushDirectDrawing() {
    if (x11Area_) x11Area_->Flush();
  }

  void TakeWaitingEvents() {
    SDL_Event event;
    while (sdl_.SDL_PollEvent(&event) == 1) Handle(event);
  }

  void TakeSignals() {
    if (TakeSuspendSignal()) raise(SIGSTOP);
    EndIfSignalled();
  }

  Key NextKey() {
    if (keys_.empty()) return {};
    Key key = std::move(keys_.front());
    keys_.pop_front();
    changes_.KeyTaken();
    return key;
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
    const bool full = (sdl_.SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    sdl_.SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_ = true;
  }

  static PictureArea CellArea(int row, int column) {
    const int left = (column - 1) * kCellWidthPx;
    const int top = (row - 1) * kCellHeightPx;
    return {left, top, left + kCellWidthPx - 1, top + kCellHeightPx - 1};
  }

  // How long the wait may sleep: until the next change of the picture, or
  // without limit (-1) when nothing on it changes by itself. The wait ends
  // a little after the change is due rather than a little before it, which
  // would only wake the program twice for one blink.
  int WaitTimeoutMs(const Screen& screen, Clock::time_point now) const {
    std::optional<Clock::duration> timeout = changes_.UntilNextChange(screen, now);
    if (!x11Wait_ && !signalEvents_->Running()) {
      timeout = timeout ? std::min<Clock::duration>(*timeout, kSignalCheckFallback)
                        : kSignalCheckFallback;
    }
    if (!timeout) return -1;
    return static_cast<int>(std::chrono::ceil<milliseconds>(*timeout).count()) + 1;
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
    const bool cursorOn = changes_.CursorOn(screen, now);
    const bool flash = changes_.Flashing(now);
    if (!redraw_ && screen.Revision() == shownRevision_ && cursorOn == shownCursorOn_ &&
        flash == shownFlash_) {
      return;
    }
    SDL_Surface* target = sdl_.SDL_GetWindowSurface(window_);
    if (!target) return;
    const FramePlacement place = PlaceFrame(target->w, target->h);
    if (!frame_ || frame_->w != place.widthPx) {
      sdl_.SDL_FreeSurface(frame_);
      frame_ = sdl_.SDL_CreateRGBSurfaceWithFormat(0, place.widthPx, place.heightPx, 32,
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
        sdl_.SDL_FillRect(target, nullptr, sdl_.SDL_MapRGB(target->format, 0, 0, 0));
      }
      // A blink or a typed letter goes straight from the frame to an X11
      // window, without waiting for the server. The window's surface then
      // keeps the cell as it was, which nothing shows: every later update
      // copies its own part to the surface first, and a redraw copies all.
      const bool direct = !whole && x11Area_ && part.w * part.h <= kDirectAreaPx;
      if (!direct) sdl_.SDL_UpperBlit(frame_, &part, target, &where);
      if (whole) {
        sdl_.SDL_UpdateWindowSurface(window_);
        shownPicture_ = *picture;
      } else {
        if (direct) {
          x11Area_->Send(*frame_, part, where);
        } else {
          sdl_.SDL_UpdateWindowSurfaceRects(window_, &where, 1);
        }
        // Outside the area the two pictures are the same.
        for (int y = area.top; y <= area.bottom; ++y) {
          const size_t from = static_cast<size_t>(y) * kWidthPx + static_cast<size_t>(area.left);
          std::copy_n(picture->data() + from, area.right - area.left + 1,
                      shownPicture_.data() + from);
        }
      }
    }
    redraw_ = false;
    shownRevision_ = screen.Revision();
    shownCursorOn_ = cursorOn;
    shownFlash_ = flash;
  }

  const SdlLibrary& sdl_;
  SDL_Window* window_;
  // One of the two: the X11 wait watches the signal pipe itself.
  std::unique_ptr<X11EventWait> x11Wait_;
  std::unique_ptr<WindowSignalEvents> signalEvents_;
  std::unique_ptr<X11AreaWriter> x11Area_;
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
  PictureChanges changes_;
  std::chrono::time_point<Clock, milliseconds> lastEventCheck_{};
};

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter(std::string_view title, std::string& error) {
  // The programs' own signal handlers stay in force; a trainer does not
  // keep the screen saver away; desktop effects stay on for this window.
  const SdlLibrary* loaded = LoadSdl(error);
  if (!loaded) return nullptr;
  const SdlLibrary& sdl = *loaded;
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl.SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The class the desktop entry names; replaced, since a trainer started
  // from the launcher inherits the launcher's environment.
  const std::string windowClass = WindowClassName(title);
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 1);
  if (sdl.SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + sdl.SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a
  // program nobody can see must not start unless such a driver was asked for.
  const std::string_view driver = sdl.SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "cannot open a window: no graphical display (DISPLAY or WAYLAND_DISPLAY is not set)";
    sdl.SDL_Quit();
    return nullptr;
  }
  // On X11 the picture goes straight to the window (shared memory) rather
  // than through a 3D renderer, which on machines without a graphics card
  // costs far more CPU for every blink of the cursor.
  if (driver == "x11") {
    sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_Rect usable{0, 0, kFrameWidthPx, kFrameHeightPx};
  if (sdl.SDL_GetDisplayUsableBounds(0, &usable) != 0) sdl.SDL_GetDisplayBounds(0, &usable);
  const int scale = FitScale(usable.w, usable.h);
  const std::string name(title);
  SDL_Window* window =
      sdl.SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           kFrameWidthPx * scale, kFrameHeightPx * scale, SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = std::string("cannot open a window: ") + sdl.SDL_GetError();
    sdl.SDL_Quit();
    return nullptr;
  }
  if (!sdl.SDL_GetWindowSurface(window)) {
    error = std::string("cannot draw in a window: ") + sdl.SDL_GetError();
    sdl.SDL_DestroyWindow(window);
    sdl.SDL_Quit();
    return nullptr;
  }
  sdl.SDL_SetWindowMinimumSize(window, kFrameWidthPx, kFrameHeightPx);
  WindowIcon icon = SuiteWindowIcon();
  if (SDL_Surface* iconSurface =
          sdl.SDL_CreateRGBSurfaceWithFormatFrom(icon.argb.data(), icon.sizePx, icon.sizePx, 32,
                                                 icon.sizePx * 4, SDL_PIXELFORMAT_ARGB8888)) {
    sdl.SDL_SetWindowIcon(window, iconSurface);
    sdl.SDL_FreeSurface(iconSurface);
  }
  sdl.SDL_StartTextInput();
  return std::make_unique<WindowPresenter>(sdl, window);
}

}  // namespace zel
