# cmake -DSOURCE_DIR=<tree> -DFOLDERS=<a,b,...> -P CheckLayers.cmake
#
# Holds the tree to its layering. FOLDERS is the library folders in the order
# the top CMakeLists.txt lists them; the check fails, naming every fault, when
# - the list does not go rules, every platform folder, every engine folder,
#   every framework folder, game, then tools;
# - a source under one of those roots belongs to no listed folder;
# - a source includes a header of a folder listed after its own (so nothing
#   under platform/ includes engine/, nothing under engine/ framework/, and
#   so on; and no folder reaches sideways to one that builds on it).

if(NOT SOURCE_DIR OR NOT FOLDERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DFOLDERS=<a,b,...> -P CheckLayers.cmake")
endif()
string(REPLACE "," ";" folders "${FOLDERS}")
set(roots rules platform engine framework game tools)
set(faults "")

# The floor of a folder is the place of its root in `roots`.
set(last_floor 0)
set(last_folder "")
foreach(folder IN LISTS folders)
  string(REGEX REPLACE "/.*" "" root "${folder}")
  list(FIND roots "${root}" floor)
  if(floor LESS 0)
    list(APPEND faults "${folder} lies under no layer (${roots})")
  elseif(floor LESS last_floor)
    list(APPEND faults "${folder} is listed after ${last_folder}, a layer above it")
  else()
    set(last_floor ${floor})
    set(last_folder "${folder}")
  endif()
endforeach()

# The place in the list of the folder that holds `path` (the longest listed
# folder it lies in), -1 for none.
function(owner_of path out)
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(globs "")
foreach(root IN LISTS roots)
  list(APPEND globs "${root}/*.h" "${root}/*.hpp" "${root}/*.cpp" "${root}/*.c")
endforeach()
list(TRANSFORM globs PREPEND "${SOURCE_DIR}/")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" ${globs})
list(SORT sources)

set(root_pattern "rules|platform|engine|framework|game|tools")
foreach(source IN LISTS sources)
  owner_of("${source}" own)
  if(own LESS 0)
    list(APPEND faults "${source} belongs to no listed folder")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${root_pattern})/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    owner_of("${header}" theirs)
    if(theirs LESS 0)
      list(APPEND faults "${source} includes ${header}, which belongs to no listed folder")
    elseif(theirs GREATER own)
      list(GET folders ${own} own_folder)
      list(GET folders ${theirs} their_folder)
      list(APPEND faults
           "${source} includes ${header}: ${their_folder} is listed after ${own_folder}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The layering does not hold:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layering holds over ${count} sources.")
