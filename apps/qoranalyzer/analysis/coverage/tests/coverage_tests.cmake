# Radar coverage analysis: the model without widgets, the window with its
# chart and settings dialog, the run, and the analysis file.
# (The model's own test, tst_coveragemodel, comes with the model: ../coverage_model.cmake.)

set(_coverage_tests ${CMAKE_CURRENT_LIST_DIR})

# Window tests: offscreen, a private home (set by the test's main). The
# leaks of the platform plugins themselves are suppressed.
set(coverage_lsan "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/coverage_lsan.supp")
function(qor_coverage_window_test name)
  add_executable(${name} ${_coverage_tests}/${name}.cpp ${_coverage_tests}/coveragetesting.h)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE qoranalyzer_analysis Qt5::Test qor_testdata qor_warnings ${ARGN})
  add_test(NAME qoranalyzer.coverage.${name} COMMAND ${name})
  set_tests_properties(qoranalyzer.coverage.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;${coverage_lsan}")
endfunction()
qor_coverage_window_test(tst_coveragewindow)
qor_coverage_window_test(tst_coveragerun qorfile qorquit qorblocks_testdata)
qor_coverage_window_test(tst_coveragefile)

# One look on a real X server.
add_executable(tst_coveragescreenshot ${_coverage_tests}/tst_coveragescreenshot.cpp ${_coverage_tests}/coveragetesting.h)
set_target_properties(tst_coveragescreenshot PROPERTIES AUTOMOC ON)
target_link_libraries(tst_coveragescreenshot PRIVATE qoranalyzer_analysis Qt5::Test qor_warnings)
add_test(NAME qoranalyzer.coverage.tst_coveragescreenshot COMMAND xvfb-run -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:tst_coveragescreenshot>)
set_tests_properties(qoranalyzer.coverage.tst_coveragescreenshot PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;TZ=UTC;${coverage_lsan}")

# Closing the analyzer: the main window's own test environment (its fixture,
# one process per test under Xvfb).
if(TARGET qoranalyzer_ui OR EXISTS ${CMAKE_CURRENT_LIST_DIR}/../../../tests/mainwindowfixture.h)
  set(analyzer_tests ${CMAKE_CURRENT_LIST_DIR}/../../../tests)
  add_executable(tst_coverageclosing ${_coverage_tests}/tst_coverageclosing.cpp ${analyzer_tests}/mainwindowtestmain.cpp)
  target_link_libraries(tst_coverageclosing PRIVATE qoranalyzer_testsupport qor_warnings)
  set_target_properties(tst_coverageclosing PROPERTIES
    AUTOMOC ON AUTOUIC ON AUTOUIC_SEARCH_PATHS ${analyzer_tests}/..
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/tst_coverageclosing")
  # One process per test; listed here, since discovered tests cannot carry
  # an environment of several variables.
  foreach(test NoChangesNoQuestion UnsavedAnalysisAsks DuringARunTheCurrentFileEndsFirst
                ACancelledRetryLeavesNoCloseBehind)
    add_test(NAME qoranalyzer.coverage.Closing.${test}
             COMMAND ${analyzer_tests}/xvfb-test.sh $<TARGET_FILE:tst_coverageclosing> --gtest_filter=Closing.${test})
    set_tests_properties(qoranalyzer.coverage.Closing.${test} PROPERTIES TIMEOUT 120
      ENVIRONMENT "TZ=UTC;QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;${coverage_lsan}")
  endforeach()
endif()

# Speed figures, printed (not a CTest test).
if(QOR_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(bench_coverage ${_coverage_tests}/bench_coverage.cpp ${_coverage_tests}/coveragetesting.h)
  set_target_properties(bench_coverage PROPERTIES AUTOMOC ON)
  target_link_libraries(bench_coverage PRIVATE qoranalyzer_analysis Qt5::Test benchmark::benchmark qor_warnings)
endif()
