# The radar coverage model without widgets: settings, counters, the coverage
# surface, the per-packet work of a run and the SQLite analysis file. It can
# be included from the analyzer's folder too, so that builds without the GUI
# (the sanitizer pass) cover it.
set(coverage_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(qoranalyzer_coverage_model STATIC
  ${coverage_dir}/coveragelayer.h ${coverage_dir}/coveragelayer.cpp
  ${coverage_dir}/radarcoverageconfig.h
  ${coverage_dir}/radarcoveragecounters.h ${coverage_dir}/radarcoveragecounters.cpp
  ${coverage_dir}/radarcoverageanalysis.h ${coverage_dir}/radarcoverageanalysis.cpp
  ${coverage_dir}/radarcoveragefile.h ${coverage_dir}/radarcoveragefile.cpp
)
target_include_directories(qoranalyzer_coverage_model PUBLIC ${coverage_dir})
target_link_libraries(qoranalyzer_coverage_model
  PUBLIC qoranalyzer_frames qoranalyzer_engine Qt5::Core Qt5::Sql
  PRIVATE qor_warnings)

if(BUILD_TESTING)
  add_executable(tst_coveragemodel ${coverage_dir}/tests/tst_coveragemodel.cpp)
  target_link_libraries(tst_coveragemodel PRIVATE qoranalyzer_coverage_model GTest::gtest GTest::gtest_main qor_warnings)
  gtest_discover_tests(tst_coveragemodel TEST_PREFIX "qoranalyzer.coverage." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=UTC")
endif()
