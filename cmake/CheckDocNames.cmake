# Keeps the registration functions docs/architecture.md and README.md name
# true: a program written by the page must link. Run by ctest as
#   cmake -DROOT=<source tree> -DBUILD=<build tree> -P CheckDocNames.cmake
# Fails when a page names a `Register...` function the sources do not
# declare, or when the page's list of the unit entries a program calls
# differs from what the build writes for the executable it names.

set(pages ${ROOT}/docs/architecture.md ${ROOT}/README.md)
set(text "")
foreach(page ${pages})
  file(READ ${page} content)
  string(APPEND text "${content}")
endforeach()

# The declarations in the sources (the build trees left out).
file(GLOB tops LIST_DIRECTORIES true ${ROOT}/*)
set(declared "")
foreach(top ${tops})
  get_filename_component(name ${top} NAME)
  if(NOT IS_DIRECTORY ${top} OR name MATCHES "^(build|\\..*)$")
    continue()
  endif()
  file(GLOB_RECURSE headers ${top}/*.h)
  foreach(header ${headers})
    file(STRINGS ${header} lines REGEX "Register[A-Za-z]+\\(")
    foreach(line ${lines})
      string(REGEX MATCHALL "Register[A-Za-z]+\\(" found "${line}")
      list(APPEND declared ${found})
    endforeach()
  endforeach()
endforeach()

string(REGEX MATCHALL "`Register[A-Za-z]+[`(]" named "${text}")
list(REMOVE_DUPLICATES named)
set(missing "")
foreach(entry ${named})
  string(REGEX REPLACE "^`(Register[A-Za-z]+).*$" "\\1" function "${entry}")
  list(FIND declared "${function}(" at)
  if(at LESS 0)
    list(APPEND missing ${function})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "The pages name functions no source declares: ${missing}")
endif()

# "... that is `RegisterBaseUnits`, ... (what this build writes into
# `linked_units/<target>.cpp`)": the same calls in the same order.
string(REGEX MATCH "that is (`Register[^(]+)\\(what this build writes into `linked_units/([a-z_]+)\\.cpp`[;)]"
       list "${text}")
if(NOT list)
  message(FATAL_ERROR "docs/architecture.md no longer lists a program's unit entries")
endif()
set(target ${CMAKE_MATCH_2})
string(REGEX MATCHALL "Register[A-Za-z]+Units" documented "${CMAKE_MATCH_1}")
file(READ ${BUILD}/linked_units/${target}.cpp written)
string(REGEX MATCHALL "\n    Register[A-Za-z]+Units\\(Program\\);" calls "${written}")
set(built "")
foreach(call ${calls})
  string(REGEX REPLACE "^\n    (Register[A-Za-z]+Units).*$" "\\1" function "${call}")
  list(APPEND built ${function})
endforeach()
if(NOT documented STREQUAL built)
  message(FATAL_ERROR "docs/architecture.md lists the unit entries\n  ${documented}\n"
                      "the build writes into linked_units/${target}.cpp\n  ${built}")
endif()
list(LENGTH named count)
message(STATUS "The pages' ${count} registration names are the build's own")
