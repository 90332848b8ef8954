# Dear ImGui 1.86 compiled from the Debian source that scripts/install-deps.sh unpacks: the packaged
# libimgui keeps characters in 16 bits, and the colour emoji live above U+FFFF. The same release
# with the back ends the launcher uses and the FreeType font builder that loads colour glyphs, built
# the way Debian builds it (over libstb), with 32-bit characters. Every user of imgui.h sees that
# definition too, so the layout of its types agrees with the library's. Text stays with the default
# stb_truetype builder; the colour emoji font goes through the FreeType one (launcher/font_atlas.cpp).
set(GRIDHOLT_IMGUI_SOURCE_DIR /usr/local/src/gridholt/imgui-1.86+ds-1 CACHE PATH
  "Dear ImGui's Debian source tree (scripts/install-deps.sh unpacks it)")
if(NOT EXISTS ${GRIDHOLT_IMGUI_SOURCE_DIR}/imgui.cpp)
  message(FATAL_ERROR "no Dear ImGui source in ${GRIDHOLT_IMGUI_SOURCE_DIR}: run scripts/install-deps.sh")
endif()
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
set(imgui_src ${GRIDHOLT_IMGUI_SOURCE_DIR})
add_library(dear_imgui STATIC
  ${imgui_src}/imgui.cpp ${imgui_src}/imgui_draw.cpp ${imgui_src}/imgui_tables.cpp ${imgui_src}/imgui_widgets.cpp
  ${imgui_src}/misc/freetype/imgui_freetype.cpp
  ${imgui_src}/backends/imgui_impl_sdl.cpp ${imgui_src}/backends/imgui_impl_opengl3.cpp)
# The language Debian compiles it in (the compiler's default, GNU C++17): the sources predate C++20.
set_target_properties(dear_imgui PROPERTIES CXX_STANDARD 17 CXX_EXTENSIONS ON)
target_compile_definitions(dear_imgui PUBLIC IMGUI_USE_WCHAR32)
# Debian's own build flags: stb's packer and rasteriser come from libstb, not from copies.
target_compile_definitions(dear_imgui PRIVATE
  IMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION "IMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>"
  IMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION "IMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>")
# The embedded OpenGL loader of 1.86 fills its 54 entry points through a 53-entry array of the union
# that holds them (the last lands in the union's struct, inside the object): the sanitizer lanes
# keep every check on this source but that array bound, which would stop each launcher run.
if(GRIDHOLT_SANITIZE OR GRIDHOLT_FUZZ)
  set_source_files_properties(${imgui_src}/backends/imgui_impl_opengl3.cpp TARGET_DIRECTORY dear_imgui
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=bounds)
endif()
# Third-party headers: their warnings are not ours to mend, in the library or in its users.
target_include_directories(dear_imgui SYSTEM PUBLIC ${imgui_src} ${imgui_src}/misc/freetype)
target_link_libraries(dear_imgui PUBLIC PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::STB ${CMAKE_DL_LIBS})
