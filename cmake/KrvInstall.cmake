# `cmake --install` puts the runtime's libraries, its headers, korvane-pack,
# the toolkit with its wrapper library and a package description under the
# prefix, so that one machine builds them once and programs find them with
# find_package(Korvane).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KRV_INSTALL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Korvane)
set(KRV_INSTALL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/korvane)

# Every runtime library, named after its folder, the process entry, and what
# a program links.
set(krv_exported krv_main krv_runtime)
foreach(dir IN LISTS KRV_SUBSYSTEMS)
  get_filename_component(name ${dir} NAME)
  if(dir MATCHES "^runtime/" AND TARGET krv_${name})
    list(APPEND krv_exported krv_${name})
  endif()
endforeach()
# The toolkit, its backend and the wrapper library, and what a program that
# shows the toolkit links.
if(TARGET krv_toolkit)
  list(APPEND krv_exported lmt_toolkit lmt_backend lumiset_wrappers krv_toolkit)
endif()

# The libraries name the checkout as their include folder; that folder is the
# build's only, and installed the headers' folder stands in for it.
foreach(target IN LISTS krv_exported)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT dirs)
    continue()
  endif()
  set(wrapped)
  foreach(dir IN LISTS dirs)
    set(inTree OFF)
    if(NOT dir MATCHES "^\\$<")
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" NORMALIZE inSource)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${dir}" NORMALIZE inBuild)
      if(inSource OR inBuild)
        set(inTree ON)
      endif()
    endif()
    if(inTree)
      list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
    else()
      list(APPEND wrapped "${dir}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
endforeach()
target_include_directories(krv_runtime INTERFACE $<INSTALL_INTERFACE:${KRV_INSTALL_INCLUDE_DIR}>)
set_target_properties(krv_runtime PROPERTIES EXPORT_NAME runtime)
if(TARGET krv_toolkit)
  set_target_properties(krv_toolkit PROPERTIES EXPORT_NAME toolkit)
endif()

install(TARGETS ${krv_exported} EXPORT KorvaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${KRV_INSTALL_INCLUDE_DIR})
if(TARGET krv_pack)
  set_target_properties(krv_pack PROPERTIES EXPORT_NAME pack)
  install(TARGETS krv_pack EXPORT KorvaneTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime DESTINATION ${KRV_INSTALL_INCLUDE_DIR}
  FILES_MATCHING PATTERN "*.h"
  PATTERN "fake" EXCLUDE)
if(TARGET krv_toolkit)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/toolkit DESTINATION ${KRV_INSTALL_INCLUDE_DIR}
    FILES_MATCHING PATTERN "*.h")
  install(FILES ${PROJECT_SOURCE_DIR}/app/gui_wrappers.h DESTINATION ${KRV_INSTALL_INCLUDE_DIR}/app)
endif()
install(EXPORT KorvaneTargets NAMESPACE Korvane:: DESTINATION ${KRV_INSTALL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KorvaneConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/KorvaneConfig.cmake
  INSTALL_DESTINATION ${KRV_INSTALL_CMAKE_DIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KorvaneConfig.cmake ${CMAKE_CURRENT_LIST_DIR}/KorvanePackMedia.cmake
  DESTINATION ${KRV_INSTALL_CMAKE_DIR})
