# Tests of the RDCU viewer and extractor windows, offscreen (the model's
# come with it: ../rdcu_model.cmake). Opening both from the analyzer's menu
# is a main-window test (../../../tests/CMakeLists.txt).
rdcu_test(tst_rdcuviewer LIBS qoranalyzer_analysis qorquit qor_testdata)
rdcu_test(tst_rdcuextractor LIBS qoranalyzer_analysis qorquit qor_testdata)

# Speed of both tools over 1,000,000 records: figures are printed, never
# asserted near their target.
rdcu_test(bench_rdcu LIBS qoranalyzer_analysis qor_benchfigure)
set_tests_properties(qoranalyzer.rdcu.bench_rdcu PROPERTIES LABELS no_sanitize RUN_SERIAL TRUE TIMEOUT 600)
