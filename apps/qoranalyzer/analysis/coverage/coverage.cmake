# Radar coverage analysis: the window, chart and settings dialog. The model
# (settings, counters, surface, the per-packet work of a run and the SQLite
# analysis file) is a library of its own (coverage_model.cmake).

set(_coverage_ui ${CMAKE_CURRENT_LIST_DIR})
target_sources(qoranalyzer_analysis PRIVATE
  ${_coverage_ui}/coveragedialogs.h ${_coverage_ui}/coveragedialogs.cpp
  ${_coverage_ui}/radarcoveragewindow.h ${_coverage_ui}/radarcoveragewindow.cpp ${_coverage_ui}/radarcoveragewindow.ui
  ${_coverage_ui}/radarcoveragechart.cpp
  ${_coverage_ui}/radarcoveragerun.cpp
  ${_coverage_ui}/radarcoveragefileslots.cpp
  ${_coverage_ui}/radarcoverageconfigure.cpp
  ${_coverage_ui}/radarcoverageconfigwindow.h ${_coverage_ui}/radarcoverageconfigwindow.cpp ${_coverage_ui}/radarcoverageconfigwindow.ui
)
target_link_libraries(qoranalyzer_analysis PUBLIC qoranalyzer_coverage_model)
qor_add_icons(qoranalyzer_analysis NAME coverage_icons PREFIX /resource NAMES
  icons/symbol_radar_type2_32.png
  icons/action_open_32.png
  icons/symbol_gear_32.png
  icons/action_play_32.png
  icons/action_exit_32.png
  icons/action_new_32.png
  icons/action_save_32.png
  icons/action_saveas_32.png
  icons/action_stop_32.png
  icons/symbol_help_32.png
  icons/filetype_svg.svg
)
