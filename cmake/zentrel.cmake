# Helpers shared by every module's CMakeLists.txt.

set(ZENTREL_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${ZENTREL_TEST_HOME}/config)

# zentrel_test_environment(<target> <NAME=value...>)
#
# Test programs run through env with the test environment and the given
# extra entries: their own home and config folders so a developer's settings
# never leak into them, no settings file unless a test names one, and a
# simulated-board state folder and temporary folder of the program's own.
# (Test discovery flattens an ENVIRONMENT property's list, so only its first
# entry would reach the tests; the test executor keeps every word.)
function(zentrel_test_environment name)
  set(test_tmp ${ZENTREL_TEST_HOME}/tmp/${name})
  file(MAKE_DIRECTORY ${test_tmp})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;HOME=${ZENTREL_TEST_HOME};ZENTREL_INI=;ZENTREL_DEBUG=;ZENTREL_SIM_STATE=${ZENTREL_TEST_HOME}/sim-state/${name};ZENTREL_SIM_BOARDS=;TMPDIR=${test_tmp};${ARGN}")
endfunction()

# zentrel_test_compile_options(<target>)
#
# A test program's own code is compiled at -O1 in the release build: the code
# under test keeps its -O2, and -O1 cuts the compile time of the test
# sources, which are most of the build, by about 40 % (GoogleTest's macros
# are costly to optimise).
function(zentrel_test_compile_options name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
endfunction()

# zentrel_test(<name> LABEL <unit|sim|gui|peer> SOURCES <files...> [LIBS <targets...>])
#
# One GoogleTest program per call, registered with CTest case by case. Tests
# run with their own home and config folders so a developer's settings never
# leak into them, with no settings file unless a test names one, and with a
# simulated-board state folder of their program's own.
function(zentrel_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "zentrel_test(${name}): LABEL is required")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  zentrel_test_compile_options(${name})
  # deflatewrap: the zip CRC-32 of the shared test helpers.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} deflatewrap GTest::gtest GTest::gtest_main GTest::gmock)
  # Shared helpers of tests that run the tree's programs (testsupport/).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/testsupport)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ZENTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZENTREL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ZENTREL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  zentrel_test_environment(${name} "XDG_CONFIG_HOME=${ZENTREL_TEST_HOME}/config")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES
      LABELS ${ARG_LABEL})
endfunction()

# zentrel_library(<name> SOURCES <files...> [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#
# A shared library of the tree, with its folder as public include folder.
function(zentrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# zentrel_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
function(zentrel_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Adds every immediate subfolder of the calling folder that has a
# CMakeLists.txt (tools/, bench/ and sim/devices/ hold one module a folder).
function(zentrel_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# zentrel_gui_test(<name> SOURCES <files...> [LIBS <targets...>])
#
# A GoogleTest program of real Qt widgets, labelled gui: its main (from
# platform/widgets) holds one VFCQ_APP around all tests, on the offscreen
# platform. Tests keep their QWidget::grab() screenshots (vfcq_test_screenshot)
# in build/screenshots as artifacts. Cases are named "<name>.<suite>.<test>",
# so "ctest -R <name>" runs the program's cases.
set(ZENTREL_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
function(zentrel_gui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zentrel_test_compile_options(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} deflatewrap widgets_gui_test_support)
  set_property(GLOBAL APPEND PROPERTY ZENTREL_GUI_TESTS ${name})
  target_compile_definitions(${name} PRIVATE
    ZENTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZENTREL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ZENTREL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  file(MAKE_DIRECTORY ${ZENTREL_SCREENSHOT_DIR})
  zentrel_test_environment(${name}
    "XDG_CONFIG_HOME=${ZENTREL_TEST_HOME}/config/${name}"
    "ZENTREL_SCREENSHOT_DIR=${ZENTREL_SCREENSHOT_DIR}"
    "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES
      LABELS gui)
endfunction()

# zentrel_gui_test_main(<name> [LIBS <targets...>])
#
# The GUI test main (platform/widgets/testsupport) as a library of its own,
# compiled once for every program of its application; LIBS name what gives
# it that application. It takes no precompiled headers: a host of its kind
# would cost more than its one compile saves.
function(zentrel_gui_test_main name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/platform/widgets/testsupport/vfcq_gui_test_main.cpp)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} widgets_gui_test_support)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF DISABLE_PRECOMPILE_HEADERS ON)
endfunction()

# zentrel_link_gui_test_mains(): links every GUI test program to the main of
# its application, the window framework's where its test support reaches the
# program's compile (it names the application's header), else the plain one.
# Called once all modules are added, so every library a program links is known.
function(zentrel_link_gui_test_mains)
  get_property(programs GLOBAL PROPERTY ZENTREL_GUI_TESTS)
  foreach(program IN LISTS programs)
    zentrel_compile_uses(${program} uses)
    if("gui_test_app" IN_LIST uses)
      target_link_libraries(${program} PRIVATE appframe_gui_test_main)
    else()
      target_link_libraries(${program} PRIVATE widgets_gui_test_main)
    endif()
  endforeach()
endfunction()

# ---------------------------------------------------------------- fuzzing
#
# zentrel_fuzz(<name> SOURCES <files...> [LIBS <targets...>] [CORPUS <folder>])
#
# One libFuzzer program per reader of outside files, built by the `fuzz`
# preset only (ZENTREL_FUZZ). The seed corpus defaults to corpus/<name> beside
# the calling CMakeLists.txt; test.sh runs every program from it and leaves a
# crashing input in crashes/<name> beside it. The programs are collected in the
# target fuzz_targets, so the fuzz build compiles them and their libraries only.
if(ZENTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZENTREL_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_library(zentrel_fuzz_support INTERFACE)
  target_include_directories(zentrel_fuzz_support INTERFACE ${CMAKE_SOURCE_DIR}/cmake/fuzz)
  target_link_libraries(zentrel_fuzz_support INTERFACE messaging)
  add_custom_target(fuzz_targets)
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/fuzz/targets)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/targets)
endif()

function(zentrel_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZENTREL_FUZZ)
    return()
  endif()
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  if(NOT IS_DIRECTORY ${ARG_CORPUS})
    message(FATAL_ERROR "zentrel_fuzz(${name}): no seed corpus ${ARG_CORPUS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zentrel_fuzz_support)
  # The module's own headers, as its sources see them.
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets ${name})
  # One line per program for test.sh: the program and its seed corpus.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets/${name} "${CMAKE_BINARY_DIR}/fuzz/${name}\n${ARG_CORPUS}\n")
endfunction()

# ------------------------------------------------------- precompiled headers
#
# The standard library, GoogleTest and Qt headers are most of every translation
# unit's compile time. Each kind of target takes its precompiled
# headers from one small host target of the same compile flags (position
# independence, sanitizers, test optimisation, Qt's options must match or the
# compiler ignores the header), so each is compiled once a build, not once a
# target. Only outside headers go in: a change of the tree's own headers never
# rebuilds them. ZENTREL_PCH=OFF builds without them (to check that every
# source includes what it uses).
option(ZENTREL_PCH "Precompiled standard, GoogleTest and Qt headers" ON)

set(ZENTREL_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <iterator> <map> <memory> <mutex>
  <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility>
  <vector>)
set(ZENTREL_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
# The Qt headers most windows include; only targets that link Qt's widgets
# take them, so its `emit`, `signals` and `slots` macros reach no other code.
set(ZENTREL_PCH_QT_HEADERS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
  <QDir> <QFileDialog> <QFileInfo> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QMessageBox>
  <QPushButton> <QString> <QStringList> <QTableWidget> <QThread> <QTimer>
  <QVBoxLayout> <QWidget>)
# gcc 12 does not keep a header's "#pragma GCC diagnostic" in its precompiled
# form, so the standard library's own switches for its known false positives
# of string copies are lost; they are switched off as the library does.
set(ZENTREL_PCH_GCC_OPTIONS
  $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds$<SEMICOLON>-Wno-stringop-overflow$<SEMICOLON>-Wno-stringop-overread>)

# zentrel_collect_targets(<dir> <out>): every target of <dir> and below.
function(zentrel_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zentrel_collect_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zentrel_compile_uses(<target> <out>): the outside libraries whose compile
# flags reach <target> through its own and its libraries' public links
# ("qt" for Qt's widgets, "qtcore" for its other modules, "gtest", and
# "gui_test_app" for the window framework's GUI test support). Private links
# of a library pass no flags on.
function(zentrel_compile_uses target out)
  set(uses)
  set(seen)
  get_target_property(pending ${target} LINK_LIBRARIES)
  while(pending)
    list(POP_FRONT pending item)
    if(NOT item OR item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "Qt5::Widgets")
      list(APPEND uses qt)
    elseif(item MATCHES "^Qt5::")
      list(APPEND uses qtcore)
    elseif(item MATCHES "^GTest::")
      list(APPEND uses gtest)
    elseif(item STREQUAL "appframe_test_support")
      list(APPEND uses gui_test_app)
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND pending ${more})
      endif()
    endif()
  endwhile()
  list(REMOVE_DUPLICATES uses)
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

# zentrel_pch_host(<name> <library|program> [TEST] [QT|QTCORE]): the target
# whose precompiled headers every target of its kind reuses.
function(zentrel_pch_host name kind)
  cmake_parse_arguments(ARG "TEST;QT;QTCORE" "" "" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int ${name}_anchor;\n")
  if(kind STREQUAL "library")
    add_library(${name} OBJECT ${source})
  else()
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${name} ${source})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  endif()
  set(headers ${ZENTREL_PCH_STD_HEADERS})
  if(ARG_TEST)
    zentrel_test_compile_options(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
    list(APPEND headers ${ZENTREL_PCH_TEST_HEADERS})
  endif()
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE Qt5::Widgets)
    list(APPEND headers ${ZENTREL_PCH_QT_HEADERS})
  elseif(ARG_QTCORE)
    target_link_libraries(${name} PRIVATE Qt5::Core)
  endif()
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  # ccache caches clang's precompiled headers only without their time stamp.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Xclang -fno-pch-timestamp>)
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# zentrel_add_precompiled_headers(): gives every C++ target of the tree the
# precompiled headers of its kind. Called once all modules are added.
function(zentrel_add_precompiled_headers)
  if(NOT ZENTREL_PCH)
    return()
  endif()
  find_package(Qt5 COMPONENTS Widgets REQUIRED)
  zentrel_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(hosts_made)
  get_directory_property(build_options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options ${build_options})
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    # A target of sanitizer flags or a symbol visibility of its own cannot
    # share the headers (clang refuses a header built with other defaults).
    if(own OR disabled OR options MATCHES "-fsanitize" OR visibility)
      continue()
    endif()
    if(type MATCHES "^(SHARED|MODULE|STATIC|OBJECT)_LIBRARY$")
      set(kind library)
    elseif(type STREQUAL "EXECUTABLE")
      set(kind program)
    else()
      continue()
    endif()
    zentrel_compile_uses(${target} uses)
    set(host zentrel_pch_${kind})
    set(flags)
    if("gtest" IN_LIST uses)
      string(APPEND host "_test")
      list(APPEND flags TEST)
    endif()
    if("qt" IN_LIST uses)
      string(APPEND host "_qt")
      list(APPEND flags QT)
    elseif("qtcore" IN_LIST uses)
      string(APPEND host "_qtcore")
      list(APPEND flags QTCORE)
    endif()
    if(NOT host IN_LIST hosts_made)
      zentrel_pch_host(${host} ${kind} ${flags})
      list(APPEND hosts_made ${host})
    endif()
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
    target_compile_options(${target} PRIVATE ${ZENTREL_PCH_GCC_OPTIONS})
  endforeach()
endfunction()
