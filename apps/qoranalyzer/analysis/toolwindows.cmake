# The north-marker and delay tool windows on their shared skeleton. Their
# checks and the packet pass are a library of their own
# (toolwindows_model.cmake), which the windows link.
target_sources(qoranalyzer_analysis PRIVATE
  filenamedialog.h
  toolwindowicons.h toolwindowicons.cpp
  analysisconfigdialog.h analysisconfigdialog.cpp
  analysistoolwindow.h analysistoolwindow.cpp
  northmarker/radarnorthmarkerconfigwindow.h northmarker/radarnorthmarkerconfigwindow.cpp northmarker/radarnorthmarkerconfigwindow.ui
  northmarker/radarnorthmarkerwindow.h northmarker/radarnorthmarkerwindow.cpp northmarker/radarnorthmarkerwindow.ui
  delay/messagedelayconfigwindow.h delay/messagedelayconfigwindow.cpp delay/messagedelayconfigwindow.ui
  delay/messagedelaywindow.h delay/messagedelaywindow.cpp delay/messagedelaywindow.ui
)
target_link_libraries(qoranalyzer_analysis PUBLIC qoranalyzer_toolwindows_model)
qor_add_icons(qoranalyzer_analysis NAME toolwindow_icons PREFIX /resource NAMES
  icons/symbol_gear_32.png icons/action_play_32.png icons/action_stop_32.png
  icons/action_save_32.png icons/action_exit_32.png icons/symbol_help_32.png
  icons/symbol_north_marker_32.png icons/symbol_clock_32.png)
