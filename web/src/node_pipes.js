// A named pipe is opened as the native programs open it: the open waits for
// a program at the other end, but no longer than the alarm the program set
// before it (kPipeWaitSeconds). Node's own open would block the only thread
// for ever, and em++'s alarm is a timer that never fires while main runs;
// here the alarm is a deadline that the wait for the other end looks at,
// and at it the program's SIGALRM handler is called, as the kernel would.

var nodeAlarmDeadline = 0;  // Date.now() at which the alarm rings; 0: none
_alarm = function (seconds) {
  var left = nodeAlarmDeadline ? Math.max(0, Math.ceil((nodeAlarmDeadline - Date.now()) / 1000)) : 0;
  nodeAlarmDeadline = seconds ? Date.now() + seconds * 1000 : 0;
  return left;
};

// Waits a little for the other end; at the alarm, rings it and fails the
// open as an interrupted call.
function nodeWaitForOtherEnd() {
  if (nodeAlarmDeadline && Date.now() >= nodeAlarmDeadline) {
    nodeAlarmDeadline = 0;
    _raise(14 /* SIGALRM */);
    throw new FS.ErrnoError(27 /* EINTR */);
  }
  nodeSleep(nodeAlarmDeadline ? Math.max(1, Math.min(20, nodeAlarmDeadline - Date.now())) : 20);
}

// Opens the named pipe without blocking, then waits for the other end: a
// reader shows as an open for writing that no longer fails with ENXIO; a
// writer as a read that finds bytes or would wait (no writer: it reads 0).
function nodeOpenPipe(path, writing) {
  var mode = (writing ? fs.constants.O_WRONLY : fs.constants.O_RDONLY) | fs.constants.O_NONBLOCK;
  var nfd = -1, pending = null;
  for (;;) {
    if (writing) {
      try {
        nfd = fs.openSync(path, mode);
        break;
      } catch (e) {
        if (e.code !== 'ENXIO') throw e;
      }
    } else {
      if (nfd < 0) nfd = fs.openSync(path, mode);
      var buffer = Buffer.alloc(65536);
      try {
        var got = fs.readSync(nfd, buffer, 0, buffer.length, null);
        if (got > 0) {
          pending = buffer.subarray(0, got);
          break;
        }
      } catch (e) {
        if (e.code === 'EAGAIN') break;
        fs.closeSync(nfd);
        throw e;
      }
    }
    try {
      nodeWaitForOtherEnd();
    } catch (e) {
      if (nfd >= 0) fs.closeSync(nfd);
      throw e;
    }
  }
  return { nfd: nfd, pending: pending };
}

nodeSetUps.push(function namedPipes() {
  var open = FS.open, read = FS.read;
  FS.open = _wrapNodeError(function (path, flags, mode, suggestFD) {
    var access = flags & 3;
    var pipe = false;
    if (typeof path === 'string' && access !== 2 && !(flags & 2048 /* O_NONBLOCK */)) {
      try { pipe = fs.statSync(path).isFIFO(); } catch (e) {}
    }
    if (!pipe) return open(path, flags, mode, suggestFD);
    var opened = nodeOpenPipe(path, access === 1);
    var fd = suggestFD != null ? suggestFD : FS.nextfd(opened.nfd);
    var node = { id: fs.fstatSync(opened.nfd).ino, mode: NODEFS.getMode(path), node_ops: NODERAWFS, path: path };
    var stream = { fd: fd, nfd: opened.nfd, position: 0, path: path, flags: flags, node: node, seekable: false,
                   pending: opened.pending };
    FS.streams[fd] = stream;
    return stream;
  });
  // The bytes read while waiting for the writer come first.
  FS.read = function (stream, buffer, offset, length, position) {
    if (!stream.pending) return read(stream, buffer, offset, length, position);
    var n = Math.min(length, stream.pending.length);
    buffer.set(stream.pending.subarray(0, n), offset);
    stream.pending = n < stream.pending.length ? stream.pending.subarray(n) : null;
    return n;
  };
});
