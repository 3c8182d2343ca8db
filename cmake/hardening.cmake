# Hardening: the protections Debian's dpkg-buildflags gives a hardened build
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all), written out here so that building
# needs only the compiler and CMake. A test holds this list against
# dpkg-buildflags where it is installed, and another reads the protections
# off the built programs.
#
# None of them touches floating point: they add checks around the stack,
# calls and the string functions, and make the program position independent
# with its relocations read-only before main runs.
#
# The sanitizer and fuzz builds leave them out: their own checks cover the
# same faults and the two sets of wrappers get in each other's way.
#
# The flags go on the INTERFACE target signfound_build_flags (made in the top
# CMakeLists.txt before this file is included), which every target of the
# project links; nothing is added to the directory's flags.

if(SIGNFOUND_SANITIZE OR SIGNFOUND_FUZZ)
  set(signfound_harden_default OFF)
else()
  set(signfound_harden_default ON)
endif()
option(SIGNFOUND_HARDEN "Build with the hardening flags of a Debian package" ${signfound_harden_default})

if(SIGNFOUND_HARDEN)
  # Position-independent code for every target that links signfound_build_flags,
  # and a position-independent executable (-pie) where the linker makes one.
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set_property(TARGET signfound_build_flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)

  target_compile_options(signfound_build_flags INTERFACE
    -fstack-protector-strong
    -fstack-clash-protection
    -fcf-protection
    -Wformat
    -Werror=format-security
    -Wdate-time)
  # The fortified string functions need optimisation: a build without it
  # (Debug, or no build type) would only warn, and warnings are errors in the
  # presets.
  target_compile_definitions(signfound_build_flags INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  # Full RELRO: relocations resolved at start-up, then made read-only. The
  # build ID names the detached debug file of the package.
  target_link_options(signfound_build_flags INTERFACE LINKER:-z,relro LINKER:-z,now LINKER:--build-id=sha1)
endif()
