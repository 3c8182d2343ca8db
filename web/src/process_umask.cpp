// The process's file-creation mask, taken before main: em++'s C library
// starts with a mask of 0777, so a file the programs create with mode
// 0666 & ~umask would get no permission at all. Under Node the mask is the
// real process's; in the page's worker, files are the module's own: 022.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

namespace {

const bool kMaskTaken = [] {
  const int mask = EM_ASM_INT({ return (typeof process == 'object' && process.umask) ? process.umask() : 18; });
  ::umask(static_cast<mode_t>(mask & 0777));
  return true;
}();

}  // namespace
