// The thread that turns signals into window events, with a stand-in for
// SDL's event queue.
#include "host/window/window_signal_events.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/program/signals.h"

namespace zel {
namespace {

std::atomic<int> gPushed{0};
std::atomic<uint32_t> gPushedType{0};

int RecordPush(SDL_Event* event) {
  gPushedType = event->type;
  ++gPushed;
  return 1;
}

bool WaitForPushes(int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (gPushed < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return gPushed >= count;
}

// Each wake-up of the signal pipe becomes one event, and the thread stops
// when the window closes. SIGWINCH stands for every signal: it wakes the
// pipe without asking the program to end.
TEST(WindowSignalEvents, EachSignalBecomesAnEventUntilTheWindowCloses) {
  InstallSignalHandlers();
  SdlLibrary sdl{};
  sdl.SDL_PushEvent = RecordPush;
  gPushed = 0;
  {
    WindowSignalEvents events(sdl);
    ASSERT_TRUE(events.Running());
    raise(SIGWINCH);
    ASSERT_TRUE(WaitForPushes(1));
    EXPECT_EQ(gPushedType, SDL_USEREVENT);
    raise(SIGWINCH);
    ASSERT_TRUE(WaitForPushes(2));
  }
  TakeResizeSignal();
  raise(SIGWINCH);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(gPushed, 2);
  TakeResizeSignal();
  DrainSignalWake();
}

}  // namespace
}  // namespace zel
