# qor_add_icons(<target> [NAME <resource name>] PREFIX <qrc prefix> NAMES <resource path>...)
# Copies one icon per resource path from the icon theme at configure time, as
# resources/icons.txt maps it (scripts/themeicons.py), and compiles them into
# <target> under <prefix>, e.g.
#   qor_add_icons(lyvern_ui PREFIX /resource NAMES images/ioconfig.png)
# gives ":/resource/images/ioconfig.png". NAME (default <target>_icons) names
# the resource file: call it again with another NAME to add a second set to
# the same target, and use Q_INIT_RESOURCE(<NAME>) when <target> is a static
# library whose resources must survive linking.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(QOR_ICON_THEME_DIR "/usr/share/icons/breeze" CACHE PATH
  "The Breeze icon theme the programs' icons are copied from (Debian package breeze-icon-theme)")
find_program(QOR_RSVG_CONVERT rsvg-convert DOC "Renders the theme's SVG icons to PNG (Debian package librsvg2-bin)")

function(qor_add_icons target)
  if(NOT IS_DIRECTORY "${QOR_ICON_THEME_DIR}" OR NOT QOR_RSVG_CONVERT)
    message(FATAL_ERROR "the Breeze icon theme or rsvg-convert is missing: run scripts/setup.sh")
  endif()
  cmake_parse_arguments(ARG "" "NAME;PREFIX" "NAMES" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME "${target}_icons")
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}")
  set(table "${PROJECT_SOURCE_DIR}/resources/icons.txt")
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/scripts/themeicons.py" "${table}"
      "${QOR_ICON_THEME_DIR}" "${QOR_RSVG_CONVERT}" "${out}" "${ARG_NAME}" "${ARG_PREFIX}" ${ARG_NAMES}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "copying the icons of ${target} failed")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}"
    "${PROJECT_SOURCE_DIR}/scripts/themeicons.py" "${PROJECT_SOURCE_DIR}/scripts/drawicons.py")
  qt5_add_resources(qrc_sources "${out}/${ARG_NAME}.qrc")
  target_sources(${target} PRIVATE ${qrc_sources})
endfunction()
