# Read by cpack as it starts: every time stamp in the package is the time of the last
# commit (SOURCE_DATE_EPOCH, which cpack and gzip honour), so two packages of one commit
# are the same byte for byte. A SOURCE_DATE_EPOCH already set is kept; a tree that is not
# a git checkout takes the time of its debian/changelog.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(pelmora_time "")
  find_program(PELMORA_GIT git)
  if(PELMORA_GIT)
    execute_process(COMMAND ${PELMORA_GIT} -C "${CPACK_PELMORA_SOURCE_DIR}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(top AND "${top}" STREQUAL "${CPACK_PELMORA_SOURCE_DIR}")
      execute_process(COMMAND ${PELMORA_GIT} -C "${CPACK_PELMORA_SOURCE_DIR}" log -1 --format=%ct
                      OUTPUT_VARIABLE pelmora_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT pelmora_time MATCHES "^[0-9]+$")
    file(TIMESTAMP "${CPACK_PELMORA_SOURCE_DIR}/debian/changelog" pelmora_time "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${pelmora_time}")
endif()
