target_sources(qoranalyzer_analysis PRIVATE
  radarnorthmarkerwindow.h radarnorthmarkerwindow.cpp
  messagedelaywindow.h messagedelaywindow.cpp
)
