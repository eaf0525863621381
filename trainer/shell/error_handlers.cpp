// The failure handlers' message screens, as tables: each screen is a text
// panel and its lines; the handlers say where Esc goes.
#include "trainer/shell/error_handlers.h"

#include <string>
#include <vector>

#include "screen/program_end.h"
#include "trainer/shell/panel_screen.h"

namespace zel {
namespace {

// The lines hold string views, not copies, so their text must outlive the table; the string
// literals used below last for the whole run.
struct MessageScreen {
  PanelBox box;
  std::vector<PanelLine> lines;
};

// The box numbers run top, bottom, left, right: this panel spans rows 4 to 16 and columns 12 to
// 68. Each line then gives its own row and column on the screen, not an offset inside the panel.
const MessageScreen kHardwareScreen = {
    {4, 16, 12, 68},
    {{7, 16, "Make sure that your printer is properly connected,"},
     {8, 22, "turned on, on line, and fed with paper."},
     {10, 20, "Whatever is wrong is a hardware problem."},
     {13, 25, "Press <Esc> to continue."}}};
const MessageScreen kNoListsScreen = {{6, 15, 12, 68},
                                      {{8, 21, "There are no Russian vocabulary files"},
                                       {9, 27, "in the current directory."},
                                       {12, 28, "Press <Esc> to continue."}}};
const MessageScreen kNoSuchFileScreen = {
    {6, 15, 12, 68},
    {{9, 24, "There is no file with that number."}, {12, 28, "Press <Esc> to continue."}}};
const MessageScreen kExistsScreen = {{6, 18, 12, 68},
                                     {{8, 27, "That file already exists."},
                                      {11, 21, "Press <Esc> to choose a new file name."},
                                      {14, 22, "Press <E> to erase the existing file"},
                                      {15, 21, "and start a new one with the same name."}}};
const MessageScreen kDiskFullScreen = {{6, 18, 12, 68},
                                       {{9, 31, "Your disk is full."},
                                        {11, 17, "Either delete some files or use another disk."},
                                        {15, 29, "Press <Esc> to continue"}}};
const MessageScreen kWriteProtectedScreen = {
    {6, 18, 12, 68},
    {{10, 27, "Your disk is write protected."}, {13, 29, "Press <Esc> to continue."}}};
const MessageScreen kDoorOpenScreen = {{6, 18, 12, 68},
                                       {{9, 27, "The disk drive door is open"},
                                        {10, 39, "or"},
                                        {11, 23, "there is no disk in the disk drive."},
                                        {14, 29, "Press <Esc> to continue."}}};
const MessageScreen kTestingNoFileScreen = {{6, 18, 12, 68},
                                            {{10, 21, "You are trying to load a file that is"},
                                             {11, 25, "not in the current directory."},
                                             {15, 26, "Press  <Esc>  to continue."}}};
const MessageScreen kTestingDoorOpenScreen = {{6, 18, 12, 68},
                                              {{9, 26, "The disk drive door is open"},
                                               {10, 39, "or"},
                                               {11, 25, "there is no disk in the drive."},
                                               {16, 26, "Press  <Esc>  to continue."}}};

// Drawing switches a graphics screen back to text mode first, so a failure in the middle of a
// question can be shown by the same tables.
void Show(Trainer& t, const MessageScreen& message, PanelCursor cursor) {
  DrawPanelScreen(t.screen, message.box, message.lines, cursor);
}

// What the one-line reason on standard error says about the codes that
// come from the trainer's own readers; other codes are the host's.
std::string Described(int code) {
  switch (code) {
    case kBadFileFormat:
      return "code 54: a file is damaged (the letter pattern blank1.rus?)";
    case kReadPastEnd:
      return "code 62: a file ended too soon";
    default:
      return "code " + std::to_string(code);
  }
}

// The message for a list's name that reaches something other than a file
// of the folder itself (a link a sync engine delivered, a FIFO): the name,
// what it is, and why it is not read. A link could bring a file from
// outside the folder into the lists, and with the answers into the
// history, which every device reads.
void ShowNotAList(Trainer& t, const Refusal& refusal, PanelCursor cursor) {
  std::string name = refusal.name;
  if (name.size() > 24) name = name.substr(0, 23) + "~";
  const std::string what = "The file " + name + " is " + WhatItIs(refusal.kind) +
                           (refusal.kind == NotAFile::Link ? "." : ", not a list.");
  const std::string why = "Only a file of this folder itself is read as a list.";
  const PanelLine lines[] = {{8, 40 - static_cast<int>(what.size()) / 2, what},
                             {9, 40 - static_cast<int>(why.size()) / 2, why},
                             {12, 28, "Press <Esc> to continue."}};
  DrawPanelScreen(t.screen, {6, 15, 10, 70}, lines, cursor);
}

// The throw unwinds past the trainer's loop, which catches only transfers and memory failures, so
// an unknown code ends the run instead of reaching a menu.
[[noreturn]] void EndUnhandled(int code) {
  throw ProgramEnd{1, "stopped after a file failure it does not handle (" + Described(code) + ")"};
}

}  // namespace

std::string WhatItIs(NotAFile kind) {
  switch (kind) {
    case NotAFile::Link:
      return "a link to another file";
    case NotAFile::Folder:
      return "a folder";
    case NotAFile::Pipe:
      return "a named pipe";
    case NotAFile::Socket:
      return "a socket";
    default:
      return "a device";
  }
}

void TrainerErrorHandler(Trainer& t, int code) {
  switch (code) {
    case kDeviceFault:
    case kDeviceIoError:
    case kDeviceUnavailable:
      Show(t, kHardwareScreen, PanelCursor::Hidden);
      break;
    case kFileNotFound:
      if (t.files.Refused().kind != NotAFile::None) {
        ShowNotAList(t, t.files.Refused(), PanelCursor::Hidden);
      } else if (t.namePromptActive) {
        Show(t, kNoListsScreen, PanelCursor::Hidden);
        t.namePromptActive = false;
      } else {
        Show(t, kNoSuchFileScreen, PanelCursor::LeftAsItWas);
      }
      break;
    case kFileExists:
      Show(t, kExistsScreen, PanelCursor::Hidden);
      if (t.console.WaitForOneOf("\x1b"
                                 "Ee") != kEsc)
        return;  // the rename counts as done
      GoTo(EntryPoint::NewListPrompt);
    case kDiskFull:
      Show(t, kDiskFullScreen, PanelCursor::Hidden);
      break;
    case kPermissionDenied:
      Show(t, kWriteProtectedScreen, PanelCursor::Hidden);
      break;
    case kDiskNotReady:
      Show(t, kDoorOpenScreen, PanelCursor::Hidden);
      break;
    default:
      EndUnhandled(code);
  }
  t.console.WaitForOneOf("\x1b");
  GoTo(EntryPoint::FileManagementMenu);
}

void TestingErrorHandler(Trainer& t, int code) {
  switch (code) {
    case kFileNotFound:
      if (t.files.Refused().kind != NotAFile::None) {
        ShowNotAList(t, t.files.Refused(), PanelCursor::LeftAsItWas);
      } else {
        Show(t, kTestingNoFileScreen, PanelCursor::LeftAsItWas);
      }
      break;
    case kDiskNotReady:
      Show(t, kTestingDoorOpenScreen, PanelCursor::LeftAsItWas);
      break;
    default:
      EndUnhandled(code);
  }
  t.console.WaitForOneOf("\x1b");
  GoTo(EntryPoint::TestDispatch);
}

// The handler is chosen when the failure happens, so the same file call can end at the file menu
// or back in testing, depending on whether a TestingHandlerInForce is alive.
void HandleFailure(Trainer& t, int code) {
  if (t.handlerInForce == ErrorHandlerKind::Testing) {
    TestingErrorHandler(t, code);
  } else {
    TrainerErrorHandler(t, code);
  }
}

}  // namespace zel
