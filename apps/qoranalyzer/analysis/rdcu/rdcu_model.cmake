# What the RDCU viewer and extractor share without widgets (the accounting
# of records, the progress, the decompression and the extractor's file
# names): the windows link it, and builds without the GUI (the sanitizer
# pass) test it. Paths hold wherever this file is included from.
find_package(Qt5 5.7 REQUIRED COMPONENTS Core)
set(_rdcu ${CMAKE_CURRENT_LIST_DIR})
add_library(qoranalyzer_rdcu_model STATIC
  ${_rdcu}/rdcuaccounting.h ${_rdcu}/rdcuaccounting.cpp
  ${_rdcu}/rdcuprogress.h ${_rdcu}/rdcuprogress.cpp
  ${_rdcu}/rdcudecompression.h ${_rdcu}/rdcudecompression.cpp
  ${_rdcu}/rdcuextractfiles.h ${_rdcu}/rdcuextractfiles.cpp
)
target_include_directories(qoranalyzer_rdcu_model PUBLIC ${_rdcu})
target_link_libraries(qoranalyzer_rdcu_model
  PUBLIC qorfile Qt5::Core
  PRIVATE qorquit qor_warnings)

if(BUILD_TESTING)
  # Fixtures are packed by hand from the recording layout; gzip and xmllint
  # are the system's.
  find_package(Qt5 5.7 REQUIRED COMPONENTS Test)
  set(_rdcu_tests ${_rdcu}/tests)

  add_library(rdcu_testfiles STATIC ${_rdcu_tests}/rdcutestfiles.h ${_rdcu_tests}/rdcutestfiles.cpp)
  target_include_directories(rdcu_testfiles PUBLIC ${_rdcu_tests})
  target_link_libraries(rdcu_testfiles PUBLIC Qt5::Core PRIVATE qorquit qor_warnings)

  # rdcu_test(<name> LIBS <libraries>): one QtTest executable from <name>.cpp,
  # the CTest test "qoranalyzer.rdcu.<name>" with UTC and fresh settings.
  function(rdcu_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${_rdcu_tests}/${name}.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} rdcu_testfiles Qt5::Test qor_warnings)
    add_test(NAME qoranalyzer.rdcu.${name} COMMAND ${name})
    set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}_home)
    set_tests_properties(qoranalyzer.rdcu.${name} PROPERTIES
      ENVIRONMENT "TZ=UTC;QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config"
      TIMEOUT 120 ${ARG_UNPARSED_ARGUMENTS})
  endfunction()

  rdcu_test(tst_rdcumodel LIBS qoranalyzer_rdcu_model qorquit)
endif()
