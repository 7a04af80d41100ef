# Run by cpack on its staging tree before the package is made: what Debian asks of every
# package beyond the install rules. The manual pages are gzipped and the Debian change log
# goes in as changelog.gz, both with gzip -9n (no name or time stamp, so the bytes depend
# on the text alone); debian/copyright goes in as the machine-readable copyright file.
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
