# Where an installed kit puts its files, and the Debian package made from them.
#   cmake --install BUILD [--prefix P]      (also honours DESTDIR)
#   cd BUILD && cpack -G DEB
# The programs go to P/bin, the manual pages to P/share/man/man1 and man5, the README,
# licence, change log and examples to P/share/doc/pelmora-kit.
include(GNUInstallDirs)

# PELMORA_PROGRAMS comes from programs.txt (cmake/programs.cmake).
set(PELMORA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pelmora-kit)

# The programs and their pages are installed once every folder has defined its targets,
# so a program whose folder is added further down is still found, and one that is not
# built is left out with its page.
function(pelmora_install_programs)
  foreach(program IN LISTS PELMORA_PROGRAMS)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
      install(FILES ${CMAKE_SOURCE_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL pelmora_install_programs)

install(FILES ${CMAKE_SOURCE_DIR}/man/pelmora-menu.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${CMAKE_SOURCE_DIR}/man/pelmora-kit.7 DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${PELMORA_DOC_DIR})
# bash-completion loads a command's completion from the file of its name: each name gets
# the one file, which completes them all, with the names of programs.txt written in.
list(JOIN PELMORA_PROGRAMS " " PELMORA_PROGRAM_NAMES)
configure_file(${CMAKE_SOURCE_DIR}/completion/pelmora-kit.bash
               ${CMAKE_BINARY_DIR}/completion/pelmora-kit.bash @ONLY)
foreach(program IN LISTS PELMORA_PROGRAMS)
  install(FILES ${CMAKE_BINARY_DIR}/completion/pelmora-kit.bash
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME ${program})
endforeach()
# The example scripts keep their execute bits.
# run-demo builds from the sources and stays behind.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples DESTINATION ${PELMORA_DOC_DIR}
        USE_SOURCE_PERMISSIONS PATTERN run-demo EXCLUDE)

# --- Debian package ---------------------------------------------------------------------
# cpack -G DEB makes the same package as dpkg-buildpackage with debian/: its maintainer
# and description come from debian/control, and the files Debian asks of every package
# (the copyright, the change log, manual pages gzipped) are added to its staging tree by
# cmake/deb_files.cmake. Configure with -DPELMORA_STATIC=OFF for a distribution's package,
# which uses the system's libtinfo; the package of the static single-file build says in
# lintian's overrides that its programs are linked statically on purpose.
file(READ ${CMAKE_SOURCE_DIR}/debian/control pelmora_control)
string(REGEX MATCH "\nMaintainer: ([^\n]*)" _ "${pelmora_control}")
set(pelmora_maintainer "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nDescription: ([^\n]*)((\n [^\n]*)*)" _ "${pelmora_control}")
set(pelmora_summary "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n " "\n" pelmora_description "${CMAKE_MATCH_2}")
string(STRIP "${pelmora_description}" pelmora_description)

set(CPACK_PACKAGE_NAME pelmora-kit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Pelmora kit's authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${pelmora_summary}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${pelmora_description}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed programs carry no symbols, as Debian packages do.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${pelmora_maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The completions work only with bash-completion, which a minimal system lacks; the
# programs do without it, so it is suggested (Debian's policy), not recommended.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
# Statically linked programs need no library; a dynamic build asks dpkg-shlibdeps.
if(NOT PELMORA_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_files.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_time.cmake)
set(CPACK_PELMORA_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PELMORA_DOC_DIR ${PELMORA_DOC_DIR})
set(CPACK_PELMORA_MAN_DIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_PELMORA_STATIC ${PELMORA_STATIC})
include(CPack)
