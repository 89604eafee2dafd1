# The detail page, filter and export tests. Those that build the main
# window run under Xvfb (qoranalyzer_window_test); the editor alone runs
# offscreen.
qoranalyzer_window_test(tst_analyzer_detailview tst_detailview.cpp componentsprobe.h)
qoranalyzer_window_test(tst_analyzer_filterruns tst_filterruns.cpp componentsprobe.h)
qoranalyzer_window_test(tst_analyzer_dataexports tst_dataexports.cpp componentsprobe.h)
qoranalyzer_window_test(tst_analyzer_trackcsv tst_trackcsv.cpp componentsprobe.h)

add_executable(tst_analyzer_filterwindow tst_filterwindow.cpp)
set_target_properties(tst_analyzer_filterwindow PROPERTIES AUTOMOC ON)
target_link_libraries(tst_analyzer_filterwindow PRIVATE qoranalyzer_ui Qt5::Test qor_warnings)
add_test(NAME qoranalyzer.tst_filterwindow COMMAND tst_analyzer_filterwindow)
set_tests_properties(qoranalyzer.tst_filterwindow PROPERTIES ENVIRONMENT "TZ=UTC;QT_QPA_PLATFORM=offscreen")
