// The end of a program's body, taken from what it threw: a ProgramEnd as it
// is, and a file failure that nothing handled or any other exception as
// status 1 with a reason, so that the host can restore the screen before it
// says why.
#pragma once

#include <exception>
#include <string>

#include "host/files/files.h"
#include "screen/program_end.h"

namespace zel {

template <class Body>
ProgramEnd RunToEnd(Body&& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end;
  } catch (const FileFailure& failure) {
    return {1, "stopped after a file failure it does not handle (code " +
                   std::to_string(failure.code) + ")"};
  } catch (const std::exception& e) {
    return {1, e.what()};
  }
  return {};
}

}  // namespace zel
