# The layers of the program as static libraries that link only downward:
#
#   base <- design <- deck <- report <- signfound_run
#                          report, table <- check;  check, program_io <- check_run
#   base <- program_io;  deck <- table;  deck, table <- keying;
#   keying, program_io, check <- deck_run
#
#   signfound_layer(<name> [<lower layer>...])
#
# makes the target signfound_<name> from the sources that src/<name>/CMakeLists.txt
# lists (target_sources), linked to the layers named below it.
#
# The include root stays src/ (`#include "deck/card_reads.h"`), but src/ itself is
# on no include path. Each layer puts on its PUBLIC include path a folder of its
# own, <build>/layers/<name>, that holds one entry: a link named <name> to
# src/<name>. A layer's sources therefore see their own headers and, through the
# layers they link, those of the layers below, and no others: a lower layer that
# includes a higher layer's header does not compile ("No such file or
# directory"). tests/layers proves it on every forbidden pair.
#
# The layers and the layers each may include are recorded in the global
# properties SIGNFOUND_LAYERS and SIGNFOUND_LAYER_SEES_<name> for that test.

# The target of the layer in src/<name>: signfound_<name>, or the folder's
# own name when it names its program already (signfound_run).
function(signfound_layer_target out_var name)
  if(name MATCHES "^signfound_")
    set(${out_var} ${name} PARENT_SCOPE)
  else()
    set(${out_var} signfound_${name} PARENT_SCOPE)
  endif()
endfunction()

function(signfound_layer name)
  signfound_layer_target(target ${name})
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${name})
    message(FATAL_ERROR "signfound_layer(${name}): no folder src/${name}")
  endif()
  set(sees ${name})
  foreach(lower IN LISTS ARGN)
    get_property(known GLOBAL PROPERTY SIGNFOUND_LAYERS)
    if(NOT lower IN_LIST known)
      message(FATAL_ERROR "signfound_layer(${name}): the layer below, ${lower}, must be made first")
    endif()
    get_property(lower_sees GLOBAL PROPERTY SIGNFOUND_LAYER_SEES_${lower})
    list(APPEND sees ${lower_sees})
  endforeach()
  list(REMOVE_DUPLICATES sees)

  add_library(${target} STATIC)
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  foreach(lower IN LISTS ARGN)
    signfound_layer_target(lower_target ${lower})
    target_link_libraries(${target} PUBLIC ${lower_target})
  endforeach()
  target_link_libraries(${target} PRIVATE signfound_build_flags)

  set_property(GLOBAL APPEND PROPERTY SIGNFOUND_LAYERS ${name})
  set_property(GLOBAL PROPERTY SIGNFOUND_LAYER_SEES_${name} ${sees})
  add_subdirectory(${PROJECT_SOURCE_DIR}/src/${name} ${PROJECT_BINARY_DIR}/src/${name})
endfunction()

# Stops configuring when a target that compiles code in this project does not
# link signfound_build_flags: the warnings, the fixed floating point, the debug
# data, the hardening and the sanitizers reach a target only that way.
function(signfound_check_build_flags directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT "signfound_build_flags" IN_LIST links)
      message(FATAL_ERROR "The target ${target} (in ${directory}) does not link signfound_build_flags: add "
                          "target_link_libraries(${target} PRIVATE signfound_build_flags)")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    signfound_check_build_flags(${subdirectory})
  endforeach()
endfunction()
