# The north-marker and delay tools' checks and packet pass, without widgets:
# the windows link them, and builds without the GUI (the sanitizer pass)
# test them. Paths hold wherever this file is included from.
set(_toolwindows ${CMAKE_CURRENT_LIST_DIR})
add_library(qoranalyzer_toolwindows_model STATIC
  ${_toolwindows}/analysislog.h
  ${_toolwindows}/servicemessage.h ${_toolwindows}/servicemessage.cpp
  ${_toolwindows}/radarlog.h ${_toolwindows}/radarlog.cpp
  ${_toolwindows}/northmarker/northmarkercheck.h ${_toolwindows}/northmarker/northmarkercheck.cpp
  ${_toolwindows}/northmarker/sectorcrossingcheck.h ${_toolwindows}/northmarker/sectorcrossingcheck.cpp
  ${_toolwindows}/delay/messagedelaymeasurement.h ${_toolwindows}/delay/messagedelaymeasurement.cpp
  ${_toolwindows}/packetstatistics.h ${_toolwindows}/packetstatistics.cpp
  ${_toolwindows}/packetpass.h ${_toolwindows}/packetpass.cpp
)
target_include_directories(qoranalyzer_toolwindows_model PUBLIC
  ${_toolwindows} ${_toolwindows}/northmarker ${_toolwindows}/delay)
target_link_libraries(qoranalyzer_toolwindows_model
  PUBLIC qoranalyzer_frames qoranalyzer_engine Qt5::Core
  PRIVATE qor_warnings)

if(BUILD_TESTING)
  find_package(Qt5 5.7 REQUIRED COMPONENTS Test)
  add_library(toolwindows_fixtures STATIC ${_toolwindows}/tests/toolwindowfixtures.h ${_toolwindows}/tests/toolwindowfixtures.cpp)
  target_link_libraries(toolwindows_fixtures PUBLIC qoranalyzer_frames Qt5::Core PRIVATE qor_warnings)
  target_include_directories(toolwindows_fixtures PUBLIC ${_toolwindows}/tests)

  # toolwindows_test(<name> [DIR <folder>] LIBS <libraries>): a QtTest
  # executable from <folder>/<name>.cpp (the shared tests/ by default),
  # offscreen in UTC.
  function(toolwindows_test name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    if(NOT ARG_DIR)
      set(ARG_DIR tests)
    endif()
    add_executable(${name} ${_toolwindows}/${ARG_DIR}/${name}.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt5::Test qor_testdata qor_warnings)
    add_test(NAME qoranalyzer.toolwindows.${name} COMMAND ${name})
    set_tests_properties(qoranalyzer.toolwindows.${name} PROPERTIES
      ENVIRONMENT "TZ=UTC;QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  endfunction()

  toolwindows_test(tst_servicemessage LIBS qoranalyzer_toolwindows_model toolwindows_fixtures)
  toolwindows_test(tst_radarlog LIBS qoranalyzer_toolwindows_model)
  toolwindows_test(tst_recordchecks DIR northmarker/tests LIBS qoranalyzer_toolwindows_model toolwindows_fixtures)
  toolwindows_test(tst_messagedelaymeasurement DIR delay/tests LIBS qoranalyzer_toolwindows_model toolwindows_fixtures)
endif()
