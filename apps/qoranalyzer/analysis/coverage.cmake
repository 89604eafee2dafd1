target_sources(qoranalyzer_analysis PRIVATE
  radarcoveragewindow.h radarcoveragewindow.cpp
)
