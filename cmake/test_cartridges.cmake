# The project's own 32X test cartridges (tests/cartridges/), built from
# source when the cross tools are installed: each SH-2 program is run
# through the C preprocessor (for cart_layout.h), assembled for the SH-2 and
# linked at 06000000; the 68000 side is assembled with the SH-2 binary
# included, linked at 880000 and given the accepted CRC-32 by cart_crc.
# Results: ${CMAKE_BINARY_DIR}/cartridges/<name>.32x.
find_program(ZELK_M68K_GCC m68k-linux-gnu-gcc)
find_program(ZELK_M68K_OBJCOPY m68k-linux-gnu-objcopy)
find_program(ZELK_SH_AS sh-elf-as)
find_program(ZELK_SH_LD sh-elf-ld)
find_program(ZELK_SH_OBJCOPY sh-elf-objcopy)

if(CMAKE_CROSSCOMPILING)
  message(STATUS "Test cartridges: not built when cross-compiling (cart_crc must run on the build machine)")
  return()
endif()
if(NOT (ZELK_M68K_GCC AND ZELK_M68K_OBJCOPY AND ZELK_SH_AS AND ZELK_SH_LD AND ZELK_SH_OBJCOPY))
  message(STATUS "Test cartridges: cross tools (m68k-linux-gnu-gcc, sh-elf binutils) not found, not built")
  return()
endif()

set(ZELK_CART_SRC ${CMAKE_SOURCE_DIR}/tests/cartridges)
set(ZELK_CART_OUT ${CMAKE_BINARY_DIR}/cartridges)
set(ZELK_CART_NAMES boot comm dreq hello irq cache pwm vdp bank reset)
set(ZELK_CART_COMMON ${ZELK_CART_SRC}/cart_layout.h ${ZELK_CART_SRC}/sh2_start.S)

add_executable(zelk_cart_crc ${ZELK_CART_SRC}/cart_crc.cpp)
target_include_directories(zelk_cart_crc PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(zelk_cart_crc PRIVATE zelk_demo_cartridge)

set(ZELK_CART_FILES "")
foreach(cart ${ZELK_CART_NAMES})
  set(o ${ZELK_CART_OUT}/${cart})
  add_custom_command(
    OUTPUT ${o}_sh2.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELK_CART_OUT}
    COMMAND ${ZELK_M68K_GCC} -E -P -x assembler-with-cpp -I${ZELK_CART_SRC}
            ${ZELK_CART_SRC}/${cart}_sh2.S -o ${o}_sh2.s
    COMMAND ${ZELK_SH_AS} --isa=sh2 --big ${o}_sh2.s -o ${o}_sh2.o
    COMMAND ${ZELK_SH_LD} -EB -e 0x06000400 -Ttext 0x06000000 ${o}_sh2.o -o ${o}_sh2.elf
    COMMAND ${ZELK_SH_OBJCOPY} -O binary -j .text ${o}_sh2.elf ${o}_sh2.bin
    DEPENDS ${ZELK_CART_SRC}/${cart}_sh2.S ${ZELK_CART_COMMON}
    COMMENT "SH-2 program of the ${cart} test cartridge"
    VERBATIM)
  add_custom_command(
    OUTPUT ${o}.32x
    COMMAND ${ZELK_M68K_GCC} -m68000 -O2 -ffreestanding -nostdlib -fno-pic -static
            -Wl,--build-id=none -I${ZELK_CART_SRC} -Wa,-I${ZELK_CART_OUT}
            -T ${ZELK_CART_SRC}/m68k_cart.ld ${ZELK_CART_SRC}/${cart}_68k.S -o ${o}_68k.elf
    COMMAND ${ZELK_M68K_OBJCOPY} -O binary ${o}_68k.elf ${o}.body
    COMMAND zelk_cart_crc ${o}.body ${o}.32x
    DEPENDS ${ZELK_CART_SRC}/${cart}_68k.S ${ZELK_CART_SRC}/cart_start.S
            ${ZELK_CART_SRC}/m68k_cart.ld ${ZELK_CART_SRC}/cart_layout.h ${o}_sh2.bin zelk_cart_crc
    COMMENT "The ${cart} test cartridge"
    VERBATIM)
  list(APPEND ZELK_CART_FILES ${o}.32x)
endforeach()

add_custom_target(zelk_test_cartridges ALL DEPENDS ${ZELK_CART_FILES})
# The machine's own tests, the adapter's, the program's and the benchmarks run them.
foreach(t test_console_machine test_core test_shell test_check zelk_bench)
  if(TARGET ${t})
    add_dependencies(${t} zelk_test_cartridges)
    target_compile_definitions(${t} PRIVATE ZELK_CARTRIDGE_DIR="${ZELK_CART_OUT}")
  endif()
endforeach()
