// Node forms of the programs: standard input, output and error are the
// process's own file descriptors, read and written as bytes and seen by
// fstat as what they are (a file, a pipe, a terminal). em++'s runtime would
// make them line-buffered text devices that fstat cannot see.
Module['onRuntimeInitialized'] = function () {
  for (var fd = 0; fd <= 2; ++fd) {
    FS.closeStream(fd);
    FS.createStream({ nfd: fd, position: 0, path: '/dev/fd/' + fd, flags: fd === 0 ? 0 : 1, seekable: false }, fd, fd);
  }
};
