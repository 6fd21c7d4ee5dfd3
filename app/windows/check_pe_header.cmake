# Fails when PROGRAM, a 32-bit Windows executable, is not marked
# large-address-aware: read from its COFF and optional headers.
#   cmake -DPROGRAM=quorvel.exe -P check_pe_header.cmake

# Little-endian unsigned number of `size` bytes at `offset`.
function(read_number offset size out)
  file(READ "${PROGRAM}" hex OFFSET ${offset} LIMIT ${size} HEX)
  set(value 0)
  math(EXPR last "${size} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "${i} * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "(${value} << 8) + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

read_number(60 4 pe)  # e_lfanew
read_number(${pe} 4 signature)
if(NOT signature EQUAL 0x4550)  # "PE\0\0"
  message(FATAL_ERROR "${PROGRAM}: not a PE file")
endif()
math(EXPR characteristics_at "${pe} + 22")
read_number(${characteristics_at} 2 characteristics)
math(EXPR optional_at "${pe} + 24")
read_number(${optional_at} 2 magic)
if(NOT magic EQUAL 0x10B)
  message(FATAL_ERROR "${PROGRAM}: not a 32-bit (PE32) program")
endif()

math(EXPR large_address_aware "${characteristics} & 0x20")  # IMAGE_FILE_LARGE_ADDRESS_AWARE
if(large_address_aware EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: not marked large-address-aware")
endif()
