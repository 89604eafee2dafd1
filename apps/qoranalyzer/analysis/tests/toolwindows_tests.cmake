# Tests of the north-marker and delay tool windows, offscreen. The checks'
# own tests come with the model (../toolwindows_model.cmake).
find_package(Qt5 5.7 REQUIRED COMPONENTS Test)

add_library(toolwindows_driver STATIC toolwindowdriver.h toolwindowdriver.cpp)
target_link_libraries(toolwindows_driver PUBLIC toolwindows_fixtures Qt5::Widgets Qt5::Test PRIVATE qor_warnings)

toolwindows_test(tst_toolwindowskeleton LIBS qoranalyzer_analysis toolwindows_driver)
toolwindows_test(tst_radarnorthmarkerwindow DIR northmarker/tests LIBS qoranalyzer_analysis toolwindows_driver
  qorblocks_testdata)
toolwindows_test(tst_messagedelaywindow DIR delay/tests LIBS qoranalyzer_analysis toolwindows_driver)
toolwindows_test(tst_toolwindowscapture LIBS qoranalyzer_analysis toolwindows_driver)
# Every file dialog of the analysis tools, on a fresh account.
toolwindows_test(tst_dialogstarts LIBS qoranalyzer_analysis toolwindows_driver qor_freshhome)

# Both windows opened from the analyzer's menu: a main-window test, declared
# with the main-window tests (../../tests/CMakeLists.txt).

# Speed of both windows over 1,000,000 CAT034 datagrams, and of the delay
# results and chart: figures are printed, never asserted near their target.
add_executable(bench_toolwindows bench_toolwindows.cpp)
set_target_properties(bench_toolwindows PROPERTIES AUTOMOC ON)
target_link_libraries(bench_toolwindows PRIVATE qoranalyzer_analysis toolwindows_driver qor_benchfigure qor_warnings)
add_test(NAME qoranalyzer.toolwindows.bench_toolwindows COMMAND bench_toolwindows)
set_tests_properties(qoranalyzer.toolwindows.bench_toolwindows PROPERTIES
  LABELS no_sanitize RUN_SERIAL TRUE ENVIRONMENT "TZ=UTC;QT_QPA_PLATFORM=offscreen" TIMEOUT 600)

# The north-marker window over a one-radar recording that logs all the way:
# time, peak memory and when the first line showed. A program to run by hand
# (its argument: the packet count), not a CTest test.
add_executable(bench_northmarker ${_toolwindows}/northmarker/tests/bench_northmarker.cpp)
target_link_libraries(bench_northmarker PRIVATE qoranalyzer_analysis toolwindows_driver qor_testdata qor_warnings)
