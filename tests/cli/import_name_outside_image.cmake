# A 32-bit Windows image whose first import descriptor names its DLL at an address outside every
# section, which Wine's loader reads without a check and faults on; made from IMAGE as OUTPUT.
#   cmake -DIMAGE=Quorbelix.dll -DOUTPUT=import_name_outside_image.dll -P import_name_outside_image.cmake
cmake_minimum_required(VERSION 3.25)

# The little-endian number of `size` bytes at `offset` of IMAGE.
function(read_number offset size result)
  file(READ "${IMAGE}" hex OFFSET ${offset} LIMIT ${size} HEX)
  set(value "")
  math(EXPR last "${size} * 2 - 2")
  foreach(at RANGE 0 ${last} 2)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    string(PREPEND value "${byte}")
  endforeach()
  math(EXPR value "0x${value}")
  set(${result} ${value} PARENT_SCOPE)
endfunction()

read_number(60 4 header)  # e_lfanew
math(EXPR at "${header} + 6")
read_number(${at} 2 sections)
math(EXPR at "${header} + 20")
read_number(${at} 2 optional_size)
math(EXPR optional "${header} + 24")
read_number(${optional} 2 magic)
if(NOT magic EQUAL 267)  # 0x10B, PE32
  message(FATAL_ERROR "${IMAGE} is not a 32-bit Windows image")
endif()
math(EXPR at "${optional} + 96 + 8")  # the data directories' second: the import table
read_number(${at} 4 import_table)
math(EXPR table "${optional} + ${optional_size}")
set(name_field "")
math(EXPR last "${sections} - 1")
foreach(index RANGE ${last})
  math(EXPR section "${table} + 40 * ${index}")
  math(EXPR at "${section} + 8")
  read_number(${at} 4 virtual_size)
  math(EXPR at "${section} + 12")
  read_number(${at} 4 address)
  math(EXPR at "${section} + 20")
  read_number(${at} 4 raw_offset)
  math(EXPR end "${address} + ${virtual_size}")
  if(import_table GREATER_EQUAL address AND import_table LESS end)
    math(EXPR name_field "${import_table} - ${address} + ${raw_offset} + 12")
  endif()
endforeach()
if(name_field STREQUAL "")
  message(FATAL_ERROR "no section of ${IMAGE} holds its import table")
endif()
file(COPY_FILE "${IMAGE}" "${OUTPUT}")
# 0x7FFFFFF0, beyond any 32-bit image, written over the descriptor's name field.
execute_process(COMMAND sh -c "printf '\\360\\377\\377\\177' | dd of='${OUTPUT}' bs=1 seek=${name_field} conv=notrunc 2>/dev/null"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
