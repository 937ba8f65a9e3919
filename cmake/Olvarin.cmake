# Every test's time limit is multiplied by this factor: a sanitizer build
# runs several times slower (scripts/test-sanitizers raises it).
set(OLVARIN_TEST_TIME_FACTOR 1 CACHE STRING "Multiplies every test's time limit")

# olvarin_test_time_limit(<variable> <seconds>)
# Sets the variable to a test's time limit of that many seconds in this build.
function(olvarin_test_time_limit variable seconds)
  math(EXPR limit "${seconds} * ${OLVARIN_TEST_TIME_FACTOR}")
  set(${variable} ${limit} PARENT_SCOPE)
endfunction()

# Adds every listed subfolder that has a CMakeLists.txt, so that subsystems
# can be added one at a time without touching their parent.
function(olvarin_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# olvarin_add_test(<name> SOURCES <files...> LIBS <targets...> [QML_MODULES <Module>...])
# One test executable with the shared test main; each case runs as its own
# CTest test in a private environment (see tests/support/test_main.cpp).
# The CTest test "<name>:whole" (label "whole") runs the program once more
# with all its cases in one process, in a random order (the seed is in its
# output), the way a developer runs it: a case that leans on what another
# left behind fails there.
function(olvarin_add_test name)
  _olvarin_test_executable(${name} ${ARGN})
  olvarin_test_time_limit(discovery 60)
  olvarin_test_time_limit(each 120)
  olvarin_test_time_limit(whole 900)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${each} LABELS ${name})
  add_test(NAME ${name}:whole COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}:whole PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${whole} LABELS "${name};whole")
endfunction()

# olvarin_import_qml_modules(<target> <Module>...)
# Links the static QML plugins of the named modules (Design, App, ...) into an
# executable and imports them, so their types and files are found under
# qrc:/qt/qml/Olvarin/<Module>/.
function(olvarin_import_qml_modules target)
  set(imports "#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(module IN LISTS ARGN)
    string(TOLOWER "${module}" lower)
    target_link_libraries(${target} PRIVATE olvarin_${lower}plugin)
    string(APPEND imports "Q_IMPORT_QML_PLUGIN(Olvarin_${module}Plugin)\n")
  endforeach()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_imports.cpp")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${imports}")
  target_sources(${target} PRIVATE "${file}")
endfunction()

# olvarin_add_qml_module(<target> <Module> [qt_add_qml_module arguments...])
# The QML module Olvarin.<Module> backed by <target>, its files under
# qrc:/qt/qml/Olvarin/<Module>/. Its C++ types build on Qt Quick's, which the
# QML tools must know to follow them.
function(olvarin_add_qml_module target module)
  qt_add_qml_module(${target}
    URI Olvarin.${module}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/Olvarin/${module}
    DEPENDENCIES QtQuick
    ${ARGN})
endfunction()

# olvarin_export_qml_types(<target>)
# A library without a QML module of its own whose types reach QML through the
# modules above it (as property types, base classes or singletons): their
# type data goes into those modules' type descriptions, so that the QML tools
# see the properties instead of an unknown type.
function(olvarin_export_qml_types target)
  qt_extract_metatypes(${target})
endfunction()

# olvarin_add_desktop_test(<name> SOURCES <files...> LIBS <targets...> [QML_MODULES ...])
# A test executable that needs a real X display: it runs as one CTest test
# (label "desktop") inside tests/support/with-desktop, which gives it its own
# Xvfb, window manager, D-Bus session and accessibility bus.
function(olvarin_add_desktop_test name)
  _olvarin_test_executable(${name} ${ARGN})
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-desktop $<TARGET_FILE:${name}>)
  olvarin_test_time_limit(limit 300)
  set_tests_properties(${name} PROPERTIES LABELS desktop TIMEOUT ${limit})
endfunction()

# A test executable linked with the shared test main (used by the two above).
function(_olvarin_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;QML_MODULES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE olvarin_testsupport ${ARG_LIBS})
  if(ARG_QML_MODULES)
    olvarin_import_qml_modules(${name} ${ARG_QML_MODULES})
  endif()
endfunction()
