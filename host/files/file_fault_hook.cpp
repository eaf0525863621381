// The fault hook of the file layer, which only tests set: asked before each
// host operation that changes the disk, it can make that operation fail.
#include "host/files/files.h"

namespace zel {

int Files::InjectedError(HostOperation operation) { return faultHook_ ? faultHook_(operation) : 0; }

}  // namespace zel
