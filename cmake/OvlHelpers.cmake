# Helpers shared by every library of the tree.
#
# Sources are globbed per folder so that adding a file pair needs no edit of a
# CMakeLists.txt; CONFIGURE_DEPENDS re-runs the glob on every build.
#
# With OVL_UNITY_BUILD every target made here compiles OVL_UNITY_BATCH_SIZE of
# its sources as one unit: the headers, and the sanitizers' copies of every
# inline function they use, are then compiled once per batch instead of once
# per source. The sources of one target therefore may not define the same
# name at file scope (in an unnamed namespace or static) twice. A source alone
# spent half its time or more on the headers and those copies. Units of
# thirty-two cost a tenth less compile time than units of sixteen (five test
# binaries and their libraries: 845 against 940 CPU seconds); the largest take
# about 1 GB to compile. With units of eight, on a tree of 290,000 lines, the
# cold two-core CI run took 33 min 42 s (the libraries 21 CPU minutes, the
# tests' units 21); without the unity build the libraries took 31, the tests'
# units 32 and the naming check 28.

# With OVL_PRECOMPILED the libraries and the test binaries take the headers
# most units parse (cmake/Precompiled.h) from precompiled headers shared by
# all targets of a kind: compiled once with the libraries' flags and once with
# the test code's, each with and without Qt (a target that does not link Qt
# must not see it: Qt's headers make every unit refer to a symbol of QtCore).
# Under the sanitizers, parsing those headers again in every unit was about a
# fifth of the build; a header of its own per target cost as much again.
# Measured on the build of the CI (2,266 processor seconds without them): of
# the standard library, Qt and GoogleTest per target they saved 9% of the
# compile time of the units that used them for a 200-300 MB image per target;
# of the standard library and Qt per target, 18% (1,854 s), of which 370 s went
# to making 106 images; shared by every target of a kind (four images, 21 s),
# 28% (1,635 s; the build on two cores 19.5 -> 13.5 min wall).
function(ovl_make_precompiled)
  if(NOT OVL_PRECOMPILED)
    return()
  endif()
  set(kinds library)
  if(OVL_BUILD_TESTS)
    list(APPEND kinds tests)
  endif()
  foreach(kind IN LISTS kinds)
    foreach(qt IN ITEMS 0 1)
      set(pch ovl_precompiled_${kind}_${qt})
      add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledUnit.cpp)
      target_precompile_headers(${pch} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Precompiled.h)
      # No times of the headers inside: ccache can then keep what uses it.
      target_compile_options(${pch} PRIVATE -Xclang -fno-pch-timestamp)
      if(qt)
        # Qt's headers without Qt's targets, whose own -fPIC would follow the
        # test binaries' -fPIE below.
        target_compile_definitions(${pch} PRIVATE OVL_PRECOMPILED_QT)
        foreach(module IN ITEMS Core Gui Widgets)
          target_include_directories(${pch} SYSTEM PRIVATE
                                     $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        endforeach()
      endif()
      if(kind STREQUAL "tests")
        target_compile_options(${pch} PRIVATE ${OVL_TEST_CODE_FLAGS})
        # The test binaries are executables, compiled as position-independent
        # ones (-fPIE after the libraries' -fPIC wins), unless they link Qt,
        # which adds a -fPIC of its own after that.
        if(NOT qt)
          target_compile_options(${pch} PRIVATE -fPIE)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Whether <target> sees Qt's headers: Qt among the libraries it links, or
# among what the libraries of the tree it links pass on to it.
function(_ovl_sees_qt target out)
  get_target_property(direct ${target} LINK_LIBRARIES)
  set(libraries)
  foreach(dep IN LISTS direct)
    if(TARGET ${dep} AND NOT dep IN_LIST libraries)
      get_target_property(imported ${dep} IMPORTED)
      if(NOT imported)
        _ovl_linked_libraries(${dep} libraries)
        list(APPEND libraries ${dep})
      endif()
    endif()
  endforeach()
  set(seen ${direct})
  foreach(library IN LISTS libraries)
    get_target_property(passed ${library} INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND seen ${passed})
    endif()
  endforeach()
  list(FILTER seen INCLUDE REGEX "^Qt6::")
  if(seen)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(_ovl_pick_precompiled target kind)
  _ovl_sees_qt(${target} qt)
  if(qt)
    target_precompile_headers(${target} REUSE_FROM ovl_precompiled_${kind}_1)
  else()
    target_precompile_headers(${target} REUSE_FROM ovl_precompiled_${kind}_0)
  endif()
endfunction()

# Gives <target> the precompiled headers of <kind> (library or tests), chosen
# once every target of the tree and its libraries are known.
function(ovl_use_precompiled target kind)
  if(OVL_PRECOMPILED)
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _ovl_pick_precompiled [[${target}]] [[${kind}]])")
  endif()
endfunction()

# Puts a target made here into the unity build when it is on.
function(ovl_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${OVL_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${OVL_UNITY_BATCH_SIZE})
endfunction()

# ovl_library(<target> DIRS <dir>... [DEPS <target>...] [UNITS <function>])
# A static library from the *.cpp files of the given folders (relative to the
# calling CMakeLists.txt). Headers are included as "<folder>/<file>.h" from the
# repository root. UNITS names the library's registration entry,
# `void <function>(TProgramUnits&)`, which adds its start-up units.
function(ovl_library target)
  cmake_parse_arguments(ARG "" "UNITS" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  # A folder renamed or mistyped must stop the build here: a library left out
  # would only show as a link error far from its cause, a test binary left out
  # not at all.
  if(NOT sources)
    message(FATAL_ERROR "ovl_library(${target}): no sources in ${ARG_DIRS}")
  endif()
  add_library(${target} STATIC ${sources})
  ovl_unity(${target})
  ovl_use_precompiled(${target} library)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_UNITS)
    set_target_properties(${target} PROPERTIES OVL_UNITS ${ARG_UNITS})
  endif()
endfunction()

# The libraries of the tree that <target> links, each after those it rests on
# (depth first, in the order of their dependencies), appended to <out>.
function(_ovl_linked_libraries target out)
  set(order ${${out}})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(deps ${target} LINK_LIBRARIES)
  else()
    get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  endif()
  foreach(dep IN LISTS deps)
    if(TARGET ${dep} AND NOT dep IN_LIST order)
      get_target_property(imported ${dep} IMPORTED)
      if(NOT imported)
        _ovl_linked_libraries(${dep} order)
        list(APPEND order ${dep})
      endif()
    endif()
  endforeach()
  set(${out} ${order} PARENT_SCOPE)
endfunction()

# Writes <target>'s RegisterLinkedUnits (see platform/rtl/ProgramUnits.h) once
# every target of the tree is known.
function(_ovl_write_linked_units target)
  set(libraries)
  _ovl_linked_libraries(${target} libraries)
  set(declarations)
  set(calls)
  foreach(library IN LISTS libraries)
    get_target_property(entry ${library} OVL_UNITS)
    if(entry)
      string(APPEND declarations "void ${entry}(TProgramUnits& Program);\n")
      string(APPEND calls "    ${entry}(Program);\n")
    endif()
  endforeach()
  set(file ${CMAKE_BINARY_DIR}/linked_units/${target}.cpp)
  file(GENERATE OUTPUT ${file} CONTENT
       "// Generated by the build from the libraries ${target} links.\n\n#include \"platform/rtl/ProgramUnits.h\"\n\nnamespace ovl {\n\n${declarations}\nvoid RegisterLinkedUnits([[maybe_unused]] TProgramUnits& Program)\n{\n${calls}}\n\n} // namespace ovl\n")
  target_sources(${target} PRIVATE ${file})
  set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES GENERATED TRUE
                              SKIP_UNITY_BUILD_INCLUSION TRUE)
endfunction()

# ovl_link_units(<target>)
# Gives the executable <target> its RegisterLinkedUnits, the one call that adds
# the start-up units of every library it links.
function(ovl_link_units target)
  # A deferred call reads its variables when it runs: the target's name is
  # written into the call now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _ovl_write_linked_units [[${target}]])")
endfunction()

# ovl_tests(<target> DIRS <dir>... DEPS <target>... [APP CORE|GUI] [MAIN <file>])
# One GoogleTest binary from the *.cpp files of the given folders, registered
# with ctest as one test. The entry (testsupport/main) starts the units of the
# libraries the binary links, as its program would; with APP it makes a
# QCoreApplication (CORE) or a QApplication on the offscreen platform (GUI)
# first. With MAIN the binary's own file is the entry. Every binary links the test
# support library.
function(ovl_tests target)
  if(NOT OVL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAIN;APP" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "ovl_tests(${target}): no test sources in ${ARG_DIRS}")
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep} AND NOT dep MATCHES "::")
      message(FATAL_ERROR "ovl_tests(${target}): ${dep} is not a library of the tree")
    endif()
  endforeach()
  if(ARG_MAIN)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_MAIN})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_MAIN})
    set(entry)
  elseif(ARG_APP STREQUAL "CORE")
    set(entry test_main_core)
  elseif(ARG_APP STREQUAL "GUI")
    set(entry test_main_gui)
  elseif(ARG_APP)
    message(FATAL_ERROR "ovl_tests(${target}): APP is CORE or GUI, not ${ARG_APP}")
  else()
    set(entry test_main)
  endif()
  add_executable(${target} ${sources})
  ovl_unity(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support test_support_units GTest::gtest GTest::gmock
                                          ${entry})
  # The tests' own code drives the libraries and does little work itself: it
  # may be optimized less than the code under test, which halves its compile
  # time under the sanitizers.
  target_compile_options(${target} PRIVATE ${OVL_TEST_CODE_FLAGS})
  ovl_use_precompiled(${target} tests)
  ovl_link_units(${target})
  # One ctest entry per binary: a process per test case costs too much under
  # the sanitizers.
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  # A binary's runs share what it keeps outside the process (its database is
  # named after it, its pictures and files lie in the build tree): a second
  # entry of the same binary (ovl_tests_again) never runs beside it.
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       RESOURCE_LOCK ${target})
endfunction()

# ovl_tests_again(<name> OF <target> [XVFB] [SERIAL] [FILTER <gtest filter>]
#                 [ENV <VAR=value>...])
# The test binary <target> once more as the ctest entry <name>: with other
# environment variables (ENV), or on a real X display (XVFB, when xvfb-run is
# installed; nothing is registered otherwise), or only the cases FILTER
# names. It takes the binary's lock, so the two runs never meet in the
# database or the files they share; SERIAL runs it with nothing beside it.
function(ovl_tests_again name)
  cmake_parse_arguments(ARG "XVFB;SERIAL" "OF;FILTER" "ENV" ${ARGN})
  if(NOT TARGET ${ARG_OF})
    return()
  endif()
  set(arguments --gtest_brief=1)
  if(ARG_FILTER)
    list(APPEND arguments --gtest_filter=${ARG_FILTER})
  endif()
  set(environment ${ARG_ENV})
  if(ARG_XVFB)
    find_program(OVL_XVFB_RUN xvfb-run)
    if(NOT OVL_XVFB_RUN)
      return()
    endif()
    add_test(NAME ${name} COMMAND ${OVL_XVFB_RUN} -a $<TARGET_FILE:${ARG_OF}> ${arguments})
    # The X keyboard library copies names out of server replies with
    # strndup; the names are not NUL-terminated there, which the strict
    # string checks of the sanitizer take for an overflow.
    list(APPEND environment "QT_QPA_PLATFORM=xcb")
    set_tests_properties(${name} PROPERTIES
                         ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
  else()
    add_test(NAME ${name} COMMAND ${ARG_OF} ${arguments})
    list(APPEND environment "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" RESOURCE_LOCK ${ARG_OF})
  if(ARG_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
