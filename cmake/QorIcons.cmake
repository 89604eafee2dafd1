# qor_add_icons(<target> [NAME <resource name>] PREFIX <qrc prefix> NAMES <resource path>...)
# Draws one icon per resource path at configure time (scripts/drawicons.py)
# and compiles them into <target> under <prefix>, e.g.
#   qor_add_icons(lyvern_ui PREFIX /resource NAMES images/ioconfig.png)
# gives ":/resource/images/ioconfig.png". NAME (default <target>_icons) names
# the resource file: call it again with another NAME to add a second set to
# the same target, and use Q_INIT_RESOURCE(<NAME>) when <target> is a static
# library whose resources must survive linking.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(qor_add_icons target)
  cmake_parse_arguments(ARG "" "NAME;PREFIX" "NAMES" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME "${target}_icons")
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}")
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/scripts/drawicons.py" "${out}" "${ARG_NAME}" "${ARG_PREFIX}" ${ARG_NAMES}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drawing the icons of ${target} failed")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/scripts/drawicons.py")
  qt5_add_resources(qrc_sources "${out}/${ARG_NAME}.qrc")
  target_sources(${target} PRIVATE ${qrc_sources})
endfunction()
