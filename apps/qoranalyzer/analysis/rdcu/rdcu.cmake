# RDCU recording viewer and extractor windows; what they share without
# widgets is a library of its own (rdcu_model.cmake).
set(_rdcu_ui ${CMAKE_CURRENT_LIST_DIR})
target_sources(qoranalyzer_analysis PRIVATE
  ${_rdcu_ui}/rdcudialogs.h ${_rdcu_ui}/rdcudialogs.cpp
  ${_rdcu_ui}/rdcuicons.h ${_rdcu_ui}/rdcuicons.cpp
  ${_rdcu_ui}/rdcuviewconfigwindow.h ${_rdcu_ui}/rdcuviewconfigwindow.cpp ${_rdcu_ui}/rdcuviewconfigwindow.ui
  ${_rdcu_ui}/rdcuviewwindow.h ${_rdcu_ui}/rdcuviewwindow.cpp ${_rdcu_ui}/rdcuviewwindow.ui
  ${_rdcu_ui}/rdcuextractwindow.h ${_rdcu_ui}/rdcuextractwindow.cpp ${_rdcu_ui}/rdcuextractwindow.ui
)
target_link_libraries(qoranalyzer_analysis PUBLIC qoranalyzer_rdcu_model PRIVATE qorquit)
qor_add_icons(qoranalyzer_analysis NAME rdcu_icons PREFIX /resource NAMES
  icons/action_extract_32.png
  icons/action_plus_32.png
  icons/symbol_chart_bar_32.png
  icons/symbol_cdrom_32.png
  icons/action_stop_32.png
)
