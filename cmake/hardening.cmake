# The hardening flags of Debian's packages, for every Unix build of the
# program: fortified C library calls, a strong stack protector, relocations
# made read-only and bound at start, and a position-independent executable.
# The fortified calls need optimisation, and would bypass the sanitizers'
# own checks of the same calls, so Debug and sanitizer builds go without.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
if(NOT CARTOLA_SANITIZE AND NOT CARTOLA_FUZZ)
  # -U first: a compiler that fortifies by default is set to level 2 too.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(-Wl,-z,relro,-z,now)
