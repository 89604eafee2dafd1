target_sources(qoranalyzer_analysis PRIVATE
  rdcuviewwindow.h rdcuviewwindow.cpp
  rdcuextractwindow.h rdcuextractwindow.cpp
)
