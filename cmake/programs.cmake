# The kit's programs, read once from programs.txt: PELMORA_PROGRAMS, for the install
# rules, the package and the tests that check every program has its page and completion.
set(PELMORA_PROGRAMS_FILE ${CMAKE_SOURCE_DIR}/programs.txt)
file(STRINGS ${PELMORA_PROGRAMS_FILE} PELMORA_PROGRAMS REGEX "^[a-z][a-z0-9]*$")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PELMORA_PROGRAMS_FILE})
