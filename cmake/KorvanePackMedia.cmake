# korvane_pack_media(<target> <file or folder>...): appends the files and the
# folders' files, packed, to the target's program after every link, and
# relinks the program whenever one of them changes, a folder gains or loses a
# file, or the list changes: the program never ships a stale picture.
# Call it in the CMakeLists.txt that makes the target; relative names are
# taken from that file's folder.
function(korvane_pack_media target)
  if(NOT ARGN)
    message(FATAL_ERROR "korvane_pack_media(${target}): no files or folders to pack")
  endif()
  set(inputs)
  set(packed)
  foreach(item IN LISTS ARGN)
    get_filename_component(path "${item}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND inputs "${path}")
    if(IS_DIRECTORY "${path}")
      # Looked at again by every build: a file added or removed reconfigures.
      file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS "${path}/*")
      list(APPEND packed ${found})
    else()
      list(APPEND packed "${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packed)
  list(SORT packed)
  # Rewritten only when the list differs, so that a file gone relinks too.
  string(REPLACE ";" "\n" listing "${packed}")
  set(listFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_packed_media.txt")
  file(CONFIGURE OUTPUT "${listFile}" CONTENT "${listing}\n")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed} "${listFile}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND Korvane::pack append $<TARGET_FILE:${target}> ${inputs}
    VERBATIM)
endfunction()
