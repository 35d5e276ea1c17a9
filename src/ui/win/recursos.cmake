# The Windows resources of LauncherXamuWEB.exe: its icons, manifest and version (launcher.rc).
#
# The icons are drawn from SVG at build time, not kept as binaries: the button images are the
# same drawings as the Qt windows' (imagenes/), the program's icon is the one the Linux package
# installs. rsvg-convert renders each size and cmake/png-to-ico.py packs the sizes into one .ico.
find_program(XAMU_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)

# Sizes in pixels. A button's 16-pixel image must stay crisp on monitors scaled to 100-300 %,
# and Explorer shows the program's icon from 16 pixels up to its 256-pixel tiles.
set(XAMU_TAMANOS_BOTON 16 20 24 32 40 48)
set(XAMU_TAMANOS_APLICACION 16 20 24 32 40 48 64 96 128 256)

# Makes ICO from SVG at each of the following sizes, and appends ICO to the list named LIST.
function(_xamu_icono_win list ico svg)
  get_filename_component(base ${ico} NAME_WE)
  get_filename_component(folder ${ico} DIRECTORY)
  set(commands)
  set(pngs)
  foreach(size IN LISTS ARGN)
    set(png ${folder}/${base}-${size}.png)
    list(APPEND pngs ${png})
    list(APPEND commands COMMAND ${XAMU_RSVG_CONVERT} --width=${size} --height=${size}
                         --format=png --output=${png} ${svg})
  endforeach()
  get_filename_component(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../../cmake/png-to-ico.py
                         ABSOLUTE)
  add_custom_command(
    OUTPUT ${ico}
    ${commands}
    COMMAND ${Python3_EXECUTABLE} ${script} ${ico} ${pngs}
    DEPENDS ${svg} ${script}
    BYPRODUCTS ${pngs}
    COMMENT "Drawing ${base}.ico"
    VERBATIM)
  set(${list} ${${list}} ${ico} PARENT_SCOPE)
endfunction()

# xamu_version_recursos_win(FOLDER) writes FOLDER/version_recursos.h, the numbers of the
# project's version for a version resource (kVersion is made of the same, in
# src/platform/version.h.in). Written only when they change, so that an unchanged version
# recompiles nothing.
function(xamu_version_recursos_win out)
  if(NOT PROJECT_VERSION_MAJOR MATCHES "^[0-9]+$")
    message(FATAL_ERROR "xamu_version_recursos_win: project() of ${PROJECT_NAME} gives no VERSION")
  endif()
  foreach(part MAJOR MINOR PATCH)
    if(PROJECT_VERSION_${part} STREQUAL "")
      set(PROJECT_VERSION_${part} 0)
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${out}/version_recursos.h @ONLY CONTENT [[
// Made by xamu_version_recursos_win() from the project's version.
#pragma once
#define XAMU_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define XAMU_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define XAMU_VERSION_PATCH @PROJECT_VERSION_PATCH@
#define XAMU_VERSION_TEXT "@PROJECT_VERSION@"
]])
endfunction()

# xamu_recursos_win(TARGET) compiles launcher.rc into TARGET, with the project's version.
# Call it in the CMakeLists.txt that creates TARGET: the rules drawing the icons belong to that
# folder, and their files go to recursos_win/ in its build tree, shared by every target of the
# folder that calls it.
function(xamu_recursos_win target)
  get_target_property(folder ${target} SOURCE_DIR)
  if(NOT folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "xamu_recursos_win(${target}): call it in ${folder}, where ${target} is made")
  endif()
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/recursos_win)
  get_directory_property(iconos XAMU_RECURSOS_WIN_ICONOS)
  if(NOT iconos)
    file(MAKE_DIRECTORY ${out})
    get_filename_component(svg_aplicacion ${here}/../../../packaging/xamu-launcher.svg ABSOLUTE)
    _xamu_icono_win(iconos ${out}/aplicacion.ico ${svg_aplicacion} ${XAMU_TAMANOS_APLICACION})
    foreach(name aceptar cerrar correo)
      _xamu_icono_win(iconos ${out}/${name}.ico ${here}/imagenes/${name}.svg ${XAMU_TAMANOS_BOTON})
    endforeach()
    set_directory_properties(PROPERTIES XAMU_RECURSOS_WIN_ICONOS "${iconos}")
  endif()

  xamu_version_recursos_win(${out})

  # The .ico files as sources tie their rules to TARGET; the resource compiler's includes are
  # not scanned for dependencies, so the object lists them all itself.
  set(rc ${here}/launcher.rc)
  target_sources(${target} PRIVATE ${rc} ${iconos})
  set_source_files_properties(${rc} PROPERTIES
    INCLUDE_DIRECTORIES ${out}
    OBJECT_DEPENDS
      "${iconos};${out}/version_recursos.h;${here}/recursos.h;${here}/LauncherXamuWEB.exe.manifest")
endfunction()
