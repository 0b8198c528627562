# Checks that no source under src/ includes a header of a higher layer, and names every file and
# include that does. Run as: cmake -DSOURCE_DIR=<src folder> -P check_layers.cmake
#
# The layers, lowest first. A folder may include its own headers and those of the folders before
# it, never of one after it. The core (common to render) comes first: the platform pieces it draws
# and keeps time with, then the clock and the retrace driver client (timing), then the canvas and
# the tick it runs (render), then the projector that owns them and offers the program's verbs to any
# window (projector). The X11 backend implements the core's presenter and retrace device, so
# it sits above the core and the core never includes it; the Win32 pieces (platform/win32) sit
# beside it, since they implement the core's clock, process, file and font interfaces and may name
# any of them. The registration tool, the artwork, the Qt tools and the Qt window come last, then
# the Win32 window. A folder of src/ missing from this list, or an include of one,
# fails the check, so a new folder has to be given its place here.
set(layers
    common
    platform/raster
    platform/clock
    platform/display
    platform/message
    platform/present
    platform/process
    platform/retrace
    timing
    render
    projector
    platform/x11
    platform/win32
    regdrv
    artwork
    tools
    app
    win32)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the src folder; got '${SOURCE_DIR}'")
endif()

# The layer of a path relative to src/: its first folder, or its first two under platform/.
function(layer_of path result)
  if(path MATCHES "^(platform/[^/]+)/")
    set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
  layer_of("${source}" own)
  list(FIND layers "${own}" own_rank)
  if(own_rank EQUAL -1)
    string(APPEND faults "\n  src/${source}: its folder ${own} has no place in the layers")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    # A name without a folder is a header beside the including file.
    if(NOT included MATCHES "/")
      continue()
    endif()
    layer_of("${included}" theirs)
    list(FIND layers "${theirs}" their_rank)
    if(their_rank EQUAL -1)
      string(APPEND faults "\n  src/${source}: includes \"${included}\", which is in no layer of src/")
    elseif(their_rank GREATER own_rank)
      string(APPEND faults "\n  src/${source}: includes \"${included}\"; ${own} must not include ${theirs}, a higher layer")
    endif()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" " < " order "${layers}")
  message(FATAL_ERROR "Includes that run against the layers (${order}):${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of src/ include only their own layer and those below it")
