// The file system calls that the page answers itself for the lists' folder
// in IndexedDB (see page/folder.js, Module.zelvoraStore).
mergeInto(LibraryManager.library, {
  // fsync and fdatasync: a file in the lists' folder is stored in
  // IndexedDB before the call returns; the program waits for it without
  // using the CPU. A store that fails is a failure of the call: ENOSPC when
  // the browser's quota is used up, EIO for any other reason. Files
  // elsewhere live in memory only, and syncing them returns at once.
  $zelvoraStore__deps: ['$Asyncify'],
  $zelvoraStore: function(fd, failure) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (!stream.node.mount.type.syncfs) return 0;
    return Asyncify.handleSleep(function(wakeUp) {
      Module.zelvoraStore.sync().then(function() {
        wakeUp(0);
      }, function(error) {
        wakeUp(failure(error && error.name === 'QuotaExceededError' ? {{{ cDefine('ENOSPC') }}}
                                                                    : {{{ cDefine('EIO') }}}));
      });
    });
  },

  fd_sync__sig: 'ii',
  fd_sync__deps: ['$zelvoraStore'],
  fd_sync: function(fd) {
    return zelvoraStore(fd, function(error) { return error; });
  },

  __syscall_fdatasync__sig: 'ii',
  __syscall_fdatasync__deps: ['$zelvoraStore'],
  __syscall_fdatasync: function(fd) {
    return zelvoraStore(fd, function(error) { return -error; });
  },

  // fstatvfs: the free space is the browser's estimate of what this page
  // may still store (navigator.storage.estimate(), refreshed after every
  // store), in blocks of 4096 bytes.
  __syscall_fstatfs64__sig: 'iiii',
  __syscall_fstatfs64: function(fd, size, buf) {
    SYSCALLS.getStreamFromFD(fd);
    var blockSize = 4096;
    var free = Math.min(Math.floor(Module.zelvoraStore.freeBytes() / blockSize), 0xFFFFFFFF);
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bsize, 'blockSize', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_frsize, 'blockSize', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_blocks, 'free', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bfree, 'free', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bavail, 'free', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_files, 'FS.nextInode', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_ffree, '1000000', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_fsid, '42', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_flags, '2', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_namelen, '255', 'i32') }}};
    return 0;
  },
});
