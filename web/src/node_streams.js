// Node forms of the programs: standard input, output and error are the
// process's own file descriptors, read and written as bytes and seen by
// fstat as what they are (a file, a pipe, a terminal). em++'s runtime would
// make them line-buffered text devices that fstat cannot see.
//
// The runtime's calls into Node's fs are adjusted in a few places, each set
// up in its own file (node_names.js, node_pipes.js) and run from here once
// the runtime stands, before main.
var nodeSetUps = [];
// Sleeps `ms` milliseconds without returning to the event loop: the program
// runs to its end in one call, so a wait must block the thread.
var nodeSleeper = new Int32Array(new SharedArrayBuffer(4));
function nodeSleep(ms) { Atomics.wait(nodeSleeper, 0, 0, ms); }

// What an open file description of the process stands at: a file given as
// standard input is read from there, as the native program reads it.
function nodeOffsetOf(nfd) {
  try {
    const info = fs.readFileSync('/proc/self/fdinfo/' + nfd, 'latin1');
    const pos = /^pos:\s*(\d+)/m.exec(info);
    return pos ? Number(pos[1]) : 0;
  } catch (e) {
    return 0;
  }
}

// Node puts /dev/null, opened for reading and writing, in the place of a
// standard stream the process was started without (a shell's >&-); a shell
// opens it for reading or for writing. Such a stream stays closed, as the
// native program finds it: its reads and writes fail (EBADF).
function nodeStandInForClosed(fd) {
  try {
    var info = fs.fstatSync(fd), none = fs.statSync('/dev/null');
    if (info.ino !== none.ino || info.dev !== none.dev) return false;
    var flags = /^flags:\s*([0-7]+)/m.exec(fs.readFileSync('/proc/self/fdinfo/' + fd, 'latin1'));
    return flags !== null && (parseInt(flags[1], 8) & 3) === 2;
  } catch (e) {
    return false;
  }
}

nodeSetUps.push(function standardStreams() {
  for (var fd = 0; fd <= 2; ++fd) {
    var regular = false;
    try { regular = fs.fstatSync(fd).isFile(); } catch (e) {}
    FS.closeStream(fd);
    if (nodeStandInForClosed(fd)) continue;
    // Standard input from a file may be read twice (the sheet, a re-keying):
    // it is read at a position of its own and can be sought, as a file is.
    // Output keeps the shell's own position (and append mode).
    // Until it is sought elsewhere it is read where the shell's own position
    // stands, which moves with it, as the native program leaves it.
    var seekable = fd === 0 && regular;
    FS.createStream({ nfd: fd, position: seekable ? nodeOffsetOf(fd) : 0, path: '/dev/fd/' + fd,
                      flags: fd === 0 ? 0 : 1, seekable: seekable, sequential: seekable }, fd, fd);
  }
  // A named file is sought only when it is one that can be: a pipe or a
  // terminal opened by name (/dev/stdin) is read where it stands.
  var open = FS.open;
  FS.open = function (path, flags, mode, suggestFD) {
    var stream = open(path, flags, mode, suggestFD);
    if (stream.nfd !== undefined && !stream.stream_ops) {
      var info = fs.fstatSync(stream.nfd);
      stream.seekable = info.isFile() || info.isBlockDevice();
    }
    return stream;
  };
  // A pipe or a terminal cannot be sought: the native program is told so
  // (ESPIPE), and must not be given a position that reads do not follow.
  var llseek = FS.llseek;
  FS.llseek = function (stream, offset, whence) {
    if (stream.nfd !== undefined && !stream.stream_ops && !stream.seekable) throw new FS.ErrnoError(70 /* ESPIPE */);
    var was = stream.position, now = llseek(stream, offset, whence);
    if (now !== was) stream.sequential = false;
    return now;
  };
  // A descriptor another program left non-blocking (a shared pipe, a
  // terminal) is waited on, as a blocking read or write would wait.
  var read = FS.read, write = FS.write;
  var waiting = function (call) {
    return function () {
      for (;;) {
        try {
          return call.apply(this, arguments);
        } catch (e) {
          if (!(e instanceof FS.ErrnoError) || e.errno !== 6 /* EAGAIN */) throw e;
          nodeSleep(5);
        }
      }
    };
  };
  FS.read = waiting(function (stream, buffer, offset, length, position) {
    if (!stream.sequential || position !== undefined) return read(stream, buffer, offset, length, position);
    var got = fs.readSync(stream.nfd, Buffer.from(buffer.buffer), offset, length, null);
    stream.position += got;
    return got;
  });
  FS.write = waiting(write);
});

Module['onRuntimeInitialized'] = function () {
  for (var i = 0; i < nodeSetUps.length; ++i) nodeSetUps[i]();
};
