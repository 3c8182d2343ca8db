// File names are bytes, as the native programs take them: a name that is
// not UTF-8 (b'\xe9t\xe9.dat') must open that file and no other. Node gives
// the arguments decoded, every stray byte made U+FFFD, and em++'s runtime
// hands names to Node as strings. So the arguments are taken as bytes from
// the kernel, and a name goes between the module and Node with each byte
// that is not UTF-8 held as a lone surrogate U+DC80..U+DCFF, given back to
// Node's fs as a Buffer of the very bytes.

// Bytes to text: UTF-8 where it is, each other byte as U+DC00 + byte.
function nodeBytesToName(heap, at, end) {
  var text = '';
  while (at < end) {
    var b0 = heap[at], need = b0 < 0x80 ? 0 : b0 >= 0xC2 && b0 <= 0xDF ? 1 : b0 >= 0xE0 && b0 <= 0xEF ? 2
                                         : b0 >= 0xF0 && b0 <= 0xF4 ? 3 : -1;
    var code = need === 0 ? b0 : need === 1 ? b0 & 0x1F : need === 2 ? b0 & 0x0F : b0 & 0x07;
    var ok = need >= 0 && at + need < end;
    for (var k = 1; ok && k <= need; ++k) {
      ok = (heap[at + k] & 0xC0) === 0x80;
      code = (code << 6) | (heap[at + k] & 0x3F);
    }
    // No overlong form, no surrogate, nothing past U+10FFFF.
    if (ok && need === 2) ok = code >= 0x800 && (code < 0xD800 || code > 0xDFFF);
    if (ok && need === 3) ok = code >= 0x10000 && code <= 0x10FFFF;
    if (!ok) {
      text += String.fromCharCode(0xDC00 + b0);
      ++at;
      continue;
    }
    text += String.fromCodePoint(code);
    at += need + 1;
  }
  return text;
}

// Text to bytes: the inverse of nodeBytesToName.
function nodeNameToBytes(text) {
  var bytes = [];
  for (var i = 0; i < text.length; ++i) {
    var u = text.charCodeAt(i);
    if (u >= 0xDC80 && u <= 0xDCFF) {
      bytes.push(u - 0xDC00);
      continue;
    }
    var code = text.codePointAt(i);
    if (code > 0xFFFF) ++i;
    if (code < 0x80) bytes.push(code);
    else if (code < 0x800) bytes.push(0xC0 | code >> 6, 0x80 | code & 63);
    else if (code < 0x10000) bytes.push(0xE0 | code >> 12, 0x80 | code >> 6 & 63, 0x80 | code & 63);
    else bytes.push(0xF0 | code >> 18, 0x80 | code >> 12 & 63, 0x80 | code >> 6 & 63, 0x80 | code & 63);
  }
  return bytes;
}

// The runtime's own conversions, for every name it passes.
UTF8ArrayToString = function (heap, idx, maxBytesToRead) {
  var end = idx, limit = maxBytesToRead === undefined ? Infinity : idx + maxBytesToRead;
  while (heap[end] && end < limit) ++end;
  return nodeBytesToName(heap, idx, end);
};
stringToUTF8Array = function (str, heap, outIdx, maxBytesToWrite) {
  if (!(maxBytesToWrite > 0)) return 0;
  var bytes = nodeNameToBytes(str), n = Math.min(bytes.length, maxBytesToWrite - 1);
  for (var i = 0; i < n; ++i) heap[outIdx + i] = bytes[i];
  heap[outIdx + n] = 0;
  return n;
};
lengthBytesUTF8 = function (str) { return nodeNameToBytes(str).length; };

// A name as Node's fs takes it: a Buffer when it holds a byte of its own.
function nodePathFor(name) {
  return typeof name === 'string' && /[\uDC80-\uDCFF]/.test(name) ? Buffer.from(nodeNameToBytes(name)) : name;
}
function nodeNameOf(buffer) { return nodeBytesToName(buffer, 0, buffer.length); }

nodeSetUps.push(function byteNames() {
  var real = fs;
  var named = Object.create(real);
  ['openSync', 'statSync', 'lstatSync', 'renameSync', 'unlinkSync', 'rmdirSync', 'mkdirSync', 'chmodSync',
   'chownSync', 'truncateSync', 'utimesSync', 'symlinkSync', 'writeFileSync', 'accessSync', 'existsSync']
    .forEach(function (call) {
      named[call] = function () {
        var args = Array.prototype.slice.call(arguments);
        args[0] = nodePathFor(args[0]);
        if (call === 'renameSync' || call === 'symlinkSync') args[1] = nodePathFor(args[1]);
        return real[call].apply(real, args);
      };
    });
  named.readlinkSync = function (name) { return nodeNameOf(real.readlinkSync(nodePathFor(name), 'buffer')); };
  named.readdirSync = function (name) {
    return real.readdirSync(nodePathFor(name), 'buffer').map(nodeNameOf);
  };
  fs = named;
  // A component longer than a name may be is the system's to refuse: the
  // runtime would cut it to 255 characters and open another file.
  var open = FS.open;
  FS.open = function (path, flags, mode, suggestFD) {
    if (typeof path === 'string' && path.split('/').some(function (part) { return part.length > 255; }))
      throw new FS.ErrnoError(37 /* ENAMETOOLONG */);
    return open(path, flags, mode, suggestFD);
  };
  // The arguments as the kernel holds them, the last ones of the command
  // line (Node's own options come before the script).
  var main = Module['_main'];
  Module['_main'] = function (argc, argv) {
    var words = fs.readFileSync('/proc/self/cmdline');
    var parts = [];
    for (var at = 0; at < words.length;) {
      var end = words.indexOf(0, at);
      if (end < 0) end = words.length;
      parts.push(words.subarray(at, end));
      at = end + 1;
    }
    var given = parts.slice(parts.length - (argc - 1));
    if (given.length !== argc - 1) return main(argc, argv);
    var raw = stackAlloc((argc + 1) * 4);
    HEAP32[raw >> 2] = HEAP32[argv >> 2];
    given.forEach(function (bytes, i) {
      var at = stackAlloc(bytes.length + 1);
      HEAPU8.set(bytes, at);
      HEAPU8[at + bytes.length] = 0;
      HEAP32[(raw >> 2) + i + 1] = at;
    });
    HEAP32[(raw >> 2) + argc] = 0;
    return main(argc, raw);
  };
});
