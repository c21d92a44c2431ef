# Blend spans against pixman's OVER and memcpy; PNG and JPEG decoding
# against the libraries' own decode. pixman is the reference only.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
add_client_bench(pixels_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PixelsBench.cpp
                 LIBS engine_gfx PkgConfig::PIXMAN)
