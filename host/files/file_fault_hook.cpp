// The fault hooks of the file layer, which only tests set: asked before each
// host operation that changes the disk, they can make that operation fail,
// or change the disk at that moment.
#include "host/files/files.h"

namespace zel {
namespace {

Files::FaultHook& ProcessFaultHook() {
  static Files::FaultHook hook;
  return hook;
}

}  // namespace

void Files::SetProcessFaultHook(FaultHook hook) { ProcessFaultHook() = std::move(hook); }

int Files::InjectedError(HostOperation operation) {
  if (faultHook_) return faultHook_(operation);
  const FaultHook& hook = ProcessFaultHook();
  return hook ? hook(operation) : 0;
}

}  // namespace zel
