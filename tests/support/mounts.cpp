/*
 * Makes small file systems inside temporary folders, through system calls and shell commands, and
 * takes them down again. A constructor that cannot mount does not throw: it leaves mounted_ false
 * and a reason in skipReason_ for the test to skip with. The FAT path builds an image, copies
 * files into it, then mounts it through the kernel or through a FUSE driver run as a child
 * process. Taking it down goes in a fixed order: unmount, wait for the driver, detach the loop
 * device, check the image.
 */
#include "tests/support/mounts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
  // This runs before dir_ is destroyed, so the folder is no longer a mount point when TempDir
  // removes it. MNT_DETACH lets the unmount succeed even while a file there is still open.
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
  // Writes until the file system refuses more. A short write still counts towards size, so the
  // truncation below starts from the real length.
  for (;;) {
    const ssize_t n = write(fd, page.data(), page.size());
    if (n <= 0) break;
    size += n;
  }
  if (freePages > 0) {
    // If 16 pages fitted, size is 65536 and freePages = 2 keeps 57344 bytes. Asking for more pages
    // than were written empties the file.
    const off_t keep = size - static_cast<off_t>(freePages * kPage);
    if (ftruncate(fd, keep > 0 ? keep : 0) != 0) size = 0;
  }
  fsync(fd);
  close(fd);
}

namespace {

// Runs a command line quietly; true when it exits with status 0.
bool Run(const std::string& command) {
  // The status is 0 only for a normal exit with code 0; a signal or a shell that could not start
  // counts as failure.
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The first line a command writes, without its line end.
std::string FirstLineOf(const std::string& command) {
  // The command's exit status is not looked at: a failure shows as an empty string.
  std::string line;
  if (FILE* out = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, out)) line = buffer;
    pclose(out);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

bool KernelHas(const std::string& fileSystem) {
  std::ifstream in("/proc/filesystems");
  for (std::string line; std::getline(in, line);) {
    // A line is an optional "nodev", a tab and the name. The name must end the line and follow a
    // tab, so asking for "fat" does not match "vfat".
    if (line.size() >= fileSystem.size() &&
        line.compare(line.size() - fileSystem.size(), fileSystem.size(), fileSystem) == 0 &&
        (line.size() == fileSystem.size() || line[line.size() - fileSystem.size() - 1] == '\t')) {
      return true;
    }
  }
  return false;
}

bool Have(const std::string& tool) { return Run("command -v " + tool); }

// Whether `path` is the root of a file system of its own.
bool IsMountPoint(const std::string& path) {
  struct stat here, parent;
  // The root of a mount has another device number than its parent folder. A path that cannot be
  // examined counts as not mounted.
  return stat(path.c_str(), &here) == 0 && stat((path + "/..").c_str(), &parent) == 0 &&
         here.st_dev != parent.st_dev;
}

// Starts a FUSE driver in the foreground, so that its end can be waited
// for, and waits until its file system is mounted. The driver's pid, or -1.
pid_t StartDriver(const std::vector<std::string>& arguments, const std::string& mountPoint) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // _exit leaves out the exit handlers and stdio buffers that the child inherited from the test
    // binary.
    _exit(127);
  }
  // Polls for about five seconds, 500 times 10 ms. A driver that exits before mounting is reaped
  // and reported at once.
  for (int tries = 0; tries < 500; ++tries) {
    if (IsMountPoint(mountPoint)) return child;
    if (waitpid(child, nullptr, WNOHANG) == child) return -1;
    usleep(10000);
  }
  // Killed and reaped, so that a slow driver can neither mount later nor stay behind as a zombie.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

}  // namespace

FatMount::FatMount(FatKind kind, const std::vector<std::pair<std::string, std::string>>& dosFiles)
    : image_(dir_.File("disk.img")), mountPoint_(dir_.File("mnt")) {
  const bool fat = kind == FatKind::Fat;
  if (geteuid() != 0) {
    skipReason_ = "mounting a FAT image needs root (CI runs as root)";
    return;
  }
  // Tools are checked before anything is created. fusefat is not in the list because it is needed
  // only where the kernel lacks vfat.
  for (const char* tool :
       fat ? std::vector<const char*>{"mkfs.vfat", "mcopy"}
           : std::vector<const char*>{"mkfs.exfat", "mount.exfat-fuse", "losetup"}) {
    if (!Have(tool)) {
      skipReason_ = std::string(tool) + " is not installed (scripts/install-deps.sh)";
      return;
    }
  }
  std::filesystem::create_directory(mountPoint_);
  if (!Run("truncate -s 4M '" + image_ + "'") ||
      !Run(std::string(fat ? "mkfs.vfat" : "mkfs.exfat") + " '" + image_ + "'")) {
    skipReason_ = "cannot make the image";
    return;
  }
  for (const auto& [name, bytes] : dosFiles) {
    const std::string source = dir_.File("dos-file");
    // One scratch file serves all entries; Write truncates it, so a shorter file keeps no tail of
    // the one before.
    dir_.Write("dos-file", bytes);
    if (!Run("MTOOLS_SKIP_CHECK=1 mcopy -i '" + image_ + "' '" + source + "' '::" + name + "'")) {
      skipReason_ = "mcopy could not write " + name;
      return;
    }
  }
  // The kernel and the exFAT driver are given a block device, while fusefat opens the image file
  // itself.
  const bool loop = !fat || KernelHas("vfat");
  if (loop) {
    loopDevice_ = FirstLineOf("losetup -f --show '" + image_ + "'");
    if (loopDevice_.empty()) {
      skipReason_ = "no loop device for the image";
      return;
    }
  }
  if (fat && loop) {
    how_ = "vfat";
    mounted_ = Run("mount -t vfat '" + loopDevice_ + "' '" + mountPoint_ + "'");
  } else if (fat) {
    how_ = "fusefat";
    if (Have("fusefat")) {
      driver_ = StartDriver({"fusefat", "-f", "-o", "rw+", image_, mountPoint_}, mountPoint_);
    }
    mounted_ = driver_ > 0;
  } else {
    how_ = "exfat-fuse";
    // -d keeps the driver in the foreground (its debug output is dropped).
    driver_ = StartDriver({"mount.exfat-fuse", "-d", loopDevice_, mountPoint_}, mountPoint_);
    mounted_ = driver_ > 0;
  }
  if (!mounted_) skipReason_ = "cannot mount the image through " + how_;
}

FatMount::~FatMount() {
  std::string ignored;
  // After an explicit UnmountAndCheck mounted_ is false, so the image is not checked a second
  // time.
  if (mounted_) UnmountAndCheck(ignored);
}

bool FatMount::UnmountAndCheck(std::string& report) {
  if (mounted_ && !Run("umount '" + mountPoint_ + "'")) {
    Run("fusermount -u -z '" + mountPoint_ + "'");
  }
  mounted_ = false;
  // The driver ends once its file system is unmounted; checking the image earlier could read it
  // half written.
  if (driver_ > 0) waitpid(driver_, nullptr, 0);
  driver_ = -1;
  if (!loopDevice_.empty()) Run("losetup -d '" + loopDevice_ + "'");
  loopDevice_.clear();
  const std::string check =
      (how_ == "exfat-fuse" ? "fsck.exfat -n '" : "fsck.vfat -n '") + image_ + "' 2>&1";
  report.clear();
  if (FILE* out = popen(check.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) report += buffer;
    // fsck's exit status decides the result; -n keeps it from changing the image.
    return pclose(out) == 0;
  }
  return false;
}

}  // namespace zel::test
