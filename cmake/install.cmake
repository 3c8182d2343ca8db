# Installation and the Debian package.
#
#   cmake --install <build> [--prefix <dir>]   programs, manual pages, guide, page, examples
#   cpack -G DEB  (in <build>)                  signfound_<version>_<arch>.deb
#
# Layout under the prefix: bin/signfound, bin/signfound-check and bin/signfound-deck,
# share/man/man1/ (their manual pages), share/doc/signfound/ (user guide and
# its figures, copyright, changelog, the offline page signfound.html when the
# web build has made it), share/doc/signfound/examples/ (the
# example decks, their reports and the example table). The package's programs are stripped, their
# debug data in lib/debug/.build-id/; an install keeps it in the programs.

include(GNUInstallDirs)

install(TARGETS signfound signfound-check signfound-deck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the package's changelog are installed compressed; gzip -n
# keeps the bytes independent of the build time, so the package is the same
# from build to build.
find_program(SIGNFOUND_GZIP gzip)
function(signfound_install_compressed source name destination)
  if(SIGNFOUND_GZIP)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name})
    add_custom_command(
      OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${SIGNFOUND_GZIP} -9 -n -f ${copy}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    string(MAKE_C_IDENTIFIER "${name}" target)
    add_custom_target(compress_${target} ALL DEPENDS ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()

foreach(page signfound signfound-check signfound-deck)
  signfound_install_compressed(${CMAKE_CURRENT_SOURCE_DIR}/docs/${page}.1 ${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The licence in the machine-readable form, and the release history.
install(FILES packaging/deb/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
signfound_install_compressed(${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb/changelog changelog ${CMAKE_INSTALL_DOCDIR})

install(FILES docs/user-guide.md docs/sign-foundation.svg docs/check-sheet-route-9.png docs/check-sheet-route-9-page.png DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The offline page is made by the web build (em++), never by this one, so that
# the programs still need only a compiler and CMake: an install or package of
# this build takes the page from the web build's folder when it has been made
# there, and goes without it otherwise (tools/check-package requires it).
if(NOT EMSCRIPTEN)
  set(SIGNFOUND_PAGE_BUILD "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH
      "The web build whose signfound.html is installed beside the guide, when it has been built")
  install(FILES ${SIGNFOUND_PAGE_BUILD}/signfound.html DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
endif()
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.dat" PATTERN "*.rpt" PATTERN "*.check" PATTERN "*.csv" PATTERN "README.md")

# ---- Debian package -------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME signfound)
set(CPACK_PACKAGE_VENDOR "the signfound authors")
set(CPACK_PACKAGE_CONTACT "signfound maintainers <maintainers@signfound.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design of foundations for highway sign structures")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the first line of the package description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "signfound reads a deck of 80-column card images describing highway signs and\n\
the soil they stand in, and finds for every sign the embedment depth of its\n\
foundation, the root of the depth-dependent cubic of the method and the base\n\
width that carries the factored wind load. It writes a fixed-layout report\n\
with ASA carriage control. signfound-check reads a deck as signfound does and\n\
points at its keying mistakes before the run, and gives every result as a\n\
CSV or JSON table or as a calculation sheet. signfound-deck writes a deck\n\
from such a table or a spreadsheet's, and re-keys a deck, every number with\n\
its decimal point. A user guide and example decks are included.")
# Library dependencies are read from the built program when the Debian tool
# for it is there; otherwise the two libraries every C++ program needs.
find_program(SIGNFOUND_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SIGNFOUND_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

# The programs go into the package stripped; their debug data goes beside
# them in a detached file named by build ID, where the error report's stack
# trace reads it.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/split_debug.cmake)
set(CPACK_SIGNFOUND_PROGRAMS signfound signfound-check signfound-deck)
set(CPACK_SIGNFOUND_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_SIGNFOUND_STRIP ${CMAKE_STRIP})
set(CPACK_SIGNFOUND_READELF ${CMAKE_READELF})
set(CPACK_SIGNFOUND_LINTIAN_OVERRIDES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb/lintian-overrides)

include(CPack)
