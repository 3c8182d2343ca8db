# Installation and the Debian package.
#
#   cmake --install <build> [--prefix <dir>]   program, manual page, guide, examples
#   cpack -G DEB  (in <build>)                  signfound_<version>_<arch>.deb
#
# Layout under the prefix: bin/signfound, share/man/man1/signfound.1.gz,
# share/doc/signfound/ (user guide and its figure), share/doc/signfound/examples/
# (the example decks and their reports).

include(GNUInstallDirs)

install(TARGETS signfound signfound-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed; gzip -n keeps the bytes independent
# of the build time, so the package is the same from build to build.
find_program(SIGNFOUND_GZIP gzip)
foreach(page signfound signfound-check)
  if(SIGNFOUND_GZIP)
    set(man_copy ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1)
    add_custom_command(
      OUTPUT ${man_copy}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/docs/${page}.1 ${man_copy}
      COMMAND ${SIGNFOUND_GZIP} -9 -n -f ${man_copy}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/${page}.1
      COMMENT "Compressing the manual page ${page}.1"
      VERBATIM)
    add_custom_target(${page}_manpage ALL DEPENDS ${man_copy}.gz)
    install(FILES ${man_copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES docs/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

install(FILES docs/user-guide.md docs/sign-foundation.svg docs/check-sheet-route-9.png DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.dat" PATTERN "*.rpt" PATTERN "*.check" PATTERN "README.md")

# ---- Debian package -------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME signfound)
set(CPACK_PACKAGE_VENDOR "signfound developers")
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
CSV or JSON table or as a calculation sheet. A user guide and example decks\n\
are included.")
# Library dependencies are read from the built program when the Debian tool
# for it is there; otherwise the two libraries every C++ program needs.
find_program(SIGNFOUND_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SIGNFOUND_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
