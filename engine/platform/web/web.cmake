# The browser build (WebAssembly through emscripten), included by the top-level CMakeLists
# when the emscripten toolchain is in use. scripts/web.sh drives it; the libraries come from
# its cache prefix (CMAKE_PREFIX_PATH).

# Library gaps of the web toolchain, filled only where the check finds them missing.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++20")
check_cxx_source_compiles([[
#include <charconv>
int main() { char b[32]; double d = 0; std::from_chars(b, b + 1, d); return std::to_chars(b, b + 32, 1.5).ptr == b; }
]] QUOLT_HAS_FLOAT_CHARCONV)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT QUOLT_HAS_FLOAT_CHARCONV)
  add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/engine/platform/compat/charconv_floating.h")
endif()

# GCC's -Wshadow=local has no clang spelling; the desktop builds keep that check.
get_target_property(_quolt_warning_flags quolt_warnings INTERFACE_COMPILE_OPTIONS)
list(REMOVE_ITEM _quolt_warning_flags -Wshadow=local)
# Its library has coroutines only under std::experimental (brought into std by
# engine/platform/coroutine_support.h), which this compiler flags as going away.
list(APPEND _quolt_warning_flags -Wno-deprecated-experimental-coroutine)
set_target_properties(quolt_warnings PROPERTIES INTERFACE_COMPILE_OPTIONS "${_quolt_warning_flags}")

# The satellite libraries export only their static targets.
foreach(lib SDL2 SDL2_ttf SDL2_mixer SDL2_image)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

# Content is packed into the page's data file and read from /content.
set(QUOLT_CONTENT_DIR "/content")
set(QUOLT_WEB_FONTS "" CACHE PATH "Folder with the (subset) DejaVu fonts for the page")

# Link settings of the game's page: quolt.js, quolt.wasm and quolt.data (scripts/web.sh puts
# them beside the page's own files from page/).
function(quolt_web_executable target)
  set(web ${CMAKE_SOURCE_DIR}/engine/platform/web)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
    -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -sLZ4=1
    -lidbfs.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=quolt_sdl_deps -sEXPORTED_RUNTIME_METHODS=ccall
    "SHELL:--js-library ${web}/sdl_deps.js"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/levels/replays"
    "SHELL:--exclude-file *.md")
  if(QUOLT_WEB_FONTS)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${QUOLT_WEB_FONTS}@/usr/share/fonts/truetype/dejavu")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js ${web}/sdl_deps.js)
endfunction()
