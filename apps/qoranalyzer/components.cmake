# The detail page, the filters and the exports of the main window: their
# slots, the Lua filter editor, the converter and KML windows, the themes
# and the filter note. The widget-free parts are qoranalyzer_components.
target_sources(qoranalyzer_ui PRIVATE
  mainwindow_detail.cpp
  mainwindow_filter.cpp
  mainwindow_export.cpp
  componentprompts.h componentprompts.cpp
  componentresources.h
  filterwindow.h filterwindow.cpp filterwindow.ui
  qluasyntaxhighlighter.h qluasyntaxhighlighter.cpp
  fileconversionwindow.h fileconversionwindow.cpp fileconversionwindow.ui
  kmlwindow.h kmlwindow.cpp kmlwindow.ui
  ${PROJECT_SOURCE_DIR}/resources/qoranalyzer/qoranalyzer_components.qrc
)
target_link_libraries(qoranalyzer_ui PUBLIC qoranalyzer_components)
