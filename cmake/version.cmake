# The one version of everything (the programs' --version, the packages, the
# Windows version resource) comes from project(VERSION). This writes it into
# a header in the build tree:
#   #include "quorvel_version.h"
# and leaves the numeric parts in QV_VERSION_MAJOR .. QV_VERSION_TWEAK.
foreach(part MAJOR MINOR PATCH TWEAK)
  set(value "${PROJECT_VERSION_${part}}")
  if(value STREQUAL "")
    set(value 0)
  endif()
  # "03" becomes 3: a resource compiler would read a leading zero as octal.
  math(EXPR QV_VERSION_${part} "${value}")
endforeach()

set(QV_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${QV_GENERATED_INCLUDE}/quorvel_version.h @ONLY)
include_directories(${QV_GENERATED_INCLUDE})
