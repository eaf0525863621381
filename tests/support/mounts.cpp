#include "tests/support/mounts.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zel::test {

TmpfsMount::TmpfsMount(const std::string& options) {
  if (geteuid() != 0) {
    skipReason_ = "mounting a tmpfs needs root";
    return;
  }
  if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    skipReason_ = std::string("mount -t tmpfs -o ") + options + " failed: " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

TmpfsMount::~TmpfsMount() {
  if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
}

bool TmpfsMount::RemountReadOnly() {
  return mounted_ &&
         mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void TmpfsMount::Fill(int freePages) {
  constexpr size_t kPage = 4096;
  const int fd = open(dir_.File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> page(kPage, 'f');
  off_t size = 0;
  for (;;) {
    const ssize_t n = write(fd, page.data(), page.size());
    if (n <= 0) break;
    size += n;
  }
  if (freePages > 0) {
    const off_t keep = size - static_cast<off_t>(freePages * kPage);
    if (ftruncate(fd, keep > 0 ? keep : 0) != 0) size = 0;
  }
  fsync(fd);
  close(fd);
}

}  // namespace zel::test
