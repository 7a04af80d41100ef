# Run by cpack on its staging tree before the package is made: what Debian asks of every
# package beyond the install rules. The manual pages are gzipped and the Debian change log
# goes in as changelog.gz, both with gzip -9n (no name or time stamp, so the bytes depend
# on the text alone); debian/copyright goes in as the machine-readable copyright file. The
# static single-file build's package tells lintian that its programs carry terminfo and
# the C++ run time in themselves on purpose.
find_program(PELMORA_GZIP gzip REQUIRED)
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/${CPACK_PELMORA_DOC_DIR}")

file(GLOB_RECURSE pages "${usr}/${CPACK_PELMORA_MAN_DIR}/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${PELMORA_GZIP} -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(COPY_FILE "${CPACK_PELMORA_SOURCE_DIR}/debian/copyright" "${doc}/copyright")
file(COPY_FILE "${CPACK_PELMORA_SOURCE_DIR}/debian/changelog" "${doc}/changelog")
execute_process(COMMAND ${PELMORA_GZIP} -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

if(CPACK_PELMORA_STATIC)
  set(overrides "${usr}/share/lintian/overrides")
  file(MAKE_DIRECTORY "${overrides}")
  file(WRITE "${overrides}/pelmora-kit"
       "# The single-file release: one program file runs on any Linux machine and starts\n"
       "# sooner, so the programs are linked statically, terminfo included.\n"
       "pelmora-kit: statically-linked-binary\n"
       "pelmora-kit: embedded-library ncurses [usr/bin/*]\n")
  file(CHMOD "${overrides}/pelmora-kit" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
