# Helpers shared by every library of the tree.
#
# Sources are globbed per folder so that adding a file pair needs no edit of a
# CMakeLists.txt; CONFIGURE_DEPENDS re-runs the glob on every build.
#
# With OVL_UNITY_BUILD every target made here compiles OVL_UNITY_BATCH_SIZE of
# its sources as one unit: the headers, and the sanitizers' copies of every
# inline function they use, are then compiled once per batch instead of once
# per source. The sources of one target therefore may not define the same
# name at file scope (in an unnamed namespace or static) twice.

# Puts a target made here into the unity build when it is on.
function(ovl_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${OVL_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${OVL_UNITY_BATCH_SIZE})
endfunction()

# ovl_library(<target> DIRS <dir>... [DEPS <target>...] [QT])
# A static library from the *.cpp files of the given folders (relative to the
# calling CMakeLists.txt). Headers are included as "<folder>/<file>.h" from the
# repository root.
function(ovl_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return() # a library whose first files are still to be written
  endif()
  add_library(${target} STATIC ${sources})
  ovl_unity(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# ovl_tests(<target> DIRS <dir>... DEPS <target>... [APP CORE|GUI] [MAIN <file>])
# One GoogleTest binary from the *.cpp files of the given folders, registered
# with ctest as one test. The entry is GTest's own main, or with APP one that
# makes a QCoreApplication (CORE) or a QApplication on the offscreen platform
# (GUI) first, or with MAIN the binary's own file. Every binary links the test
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
    return() # a library whose tests are still to be written
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep} AND NOT dep MATCHES "::")
      return() # its library has no files yet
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
    set(entry GTest::gtest_main)
  endif()
  add_executable(${target} ${sources})
  ovl_unity(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock
                                          ${entry})
  # The tests' own code drives the libraries and does little work itself: it
  # may be optimized less than the code under test, which halves its compile
  # time under the sanitizers.
  target_compile_options(${target} PRIVATE ${OVL_TEST_CODE_FLAGS})
  # One ctest entry per binary: a process per test case costs too much under
  # the sanitizers.
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
