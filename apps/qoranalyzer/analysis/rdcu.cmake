# RDCU recording viewer and extractor windows; what they share without
# widgets is a library of its own (rdcu_model.cmake).
target_sources(qoranalyzer_analysis PRIVATE
  rdcudialogs.h rdcudialogs.cpp
  rdcuicons.h rdcuicons.cpp
  rdcuviewconfigwindow.h rdcuviewconfigwindow.cpp rdcuviewconfigwindow.ui
  rdcuviewwindow.h rdcuviewwindow.cpp rdcuviewwindow.ui
  rdcuextractwindow.h rdcuextractwindow.cpp rdcuextractwindow.ui
)
target_link_libraries(qoranalyzer_analysis PUBLIC qoranalyzer_rdcu_model)
qor_add_icons(qoranalyzer_analysis NAME rdcu_icons PREFIX /resource NAMES
  icons/action_extract_32.png
  icons/action_plus_32.png
  icons/symbol_chart_bar_32.png
  icons/symbol_cdrom_32.png
  icons/action_stop_32.png
)
