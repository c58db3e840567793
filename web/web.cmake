# The libraries of the browser build: built for WebAssembly by tools/web into
# VESK_WEB_PREFIX, offered under the same target names as the desktop's Debian
# packages, so the modules and programs link alike on both.
set(VESK_WEB_PREFIX "" CACHE PATH "The WebAssembly libraries tools/web built (include/, lib/)")
if(NOT EXISTS "${VESK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VESK_WEB_PREFIX (\"${VESK_WEB_PREFIX}\") holds no WebAssembly libraries: build with tools/web")
endif()
set(P ${VESK_WEB_PREFIX})

function(vesk_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${L_LIBS})
    list(APPEND libs ${P}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                        INTERFACE_LINK_LIBRARIES "${libs};${L_OPTIONS}" INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

vesk_web_library(nlohmann_json::nlohmann_json INCLUDES ${P}/include)
vesk_web_library(vesk_tinyobjloader INCLUDES ${P}/include LIBS tinyobjloader)
vesk_web_library(SDL2::SDL2 INCLUDES ${P}/include/SDL2 LIBS SDL2)
vesk_web_library(vesk_web_freetype INCLUDES ${P}/include/freetype2 LIBS freetype)
vesk_web_library(PkgConfig::HARFBUZZ INCLUDES ${P}/include/harfbuzz LIBS harfbuzz OPTIONS vesk_web_freetype)
vesk_web_library(PkgConfig::FRIBIDI INCLUDES ${P}/include/fribidi LIBS fribidi DEFINES FRIBIDI_LIB_STATIC)
# The bidirectional order of Farsi labels, as on the desktop.
add_library(vesk_fribidi INTERFACE)
target_link_libraries(vesk_fribidi INTERFACE PkgConfig::FRIBIDI)
target_compile_definitions(vesk_fribidi INTERFACE VESK_HAVE_FRIBIDI=1)
vesk_web_library(SDL2_ttf::SDL2_ttf INCLUDES ${P}/include/SDL2 LIBS SDL2_ttf
                 OPTIONS "PkgConfig::HARFBUZZ;vesk_web_freetype;SDL2::SDL2")
# The window's libraries are linked in whole in the browser (the desktop opens them on first use),
# as are stb, FriBiDi and tinyobjloader.
add_library(vesk_window_libraries INTERFACE)
target_link_libraries(vesk_window_libraries INTERFACE SDL2::SDL2 SDL2_ttf::SDL2_ttf)
# The browser's OpenGL ES 3 headers (WebGL 2) stand in for the desktop's table of entry points.
vesk_web_library(vesk_gl OPTIONS "-sUSE_WEBGL2=1;-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
vesk_web_library(vesk_stb INCLUDES ${P}/include/stb LIBS stb)
vesk_web_library(vesk_imgui INCLUDES ${P}/include/imgui LIBS imgui DEFINES IMGUI_IMPL_OPENGL_ES3)
vesk_web_library(Threads::Threads)
add_library(vesk_bullet INTERFACE)
target_include_directories(vesk_bullet SYSTEM INTERFACE ${P}/include/bullet)
target_link_libraries(vesk_bullet INTERFACE ${P}/lib/libBulletSoftBody.a ${P}/lib/libBulletDynamics.a
                      ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)

# The compiler's own C++ library has the coroutines under <experimental/coroutine> only (which
# clang 14 calls deprecated, with no other to offer).
add_compile_options(-I${PROJECT_SOURCE_DIR}/web/include -Wno-deprecated-experimental-coroutine)

# vesk_web_programs(): the game's page (build-web/index.html, vesk.js, vesk.wasm, vesk.data)
# from the `vesk` program, and the headless program for node (build-web/node/vesk.js).
function(vesk_web_programs)
  # SDL's audio and callbacks need these of emscripten's JavaScript library (named in a file: a
  # '$' does not pass unharmed through CMake, make and the shell).
  set(common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
             -sDISABLE_EXCEPTION_CATCHING=1)
  # The page: the assets packed into vesk.data, preferences kept in IndexedDB; index.html and
  # page.js start it.
  set_target_properties(vesk PROPERTIES OUTPUT_NAME vesk SUFFIX ".js")
  target_link_options(vesk PRIVATE ${common} -lidbfs.js -sENVIRONMENT=web
                      "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
                      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-functions.json"
                      "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
                      "-sEXPORTED_FUNCTIONS=['_main','_vesk_web_watch','_vesk_web_set','_vesk_web_ui_centre','_malloc','_free']")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  set_property(TARGET vesk APPEND PROPERTY LINK_DEPENDS ${assets})
  set(page)
  foreach(f index.html page.js)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${f} DEPENDS ${PROJECT_SOURCE_DIR}/web/${f}
                       COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/${f})
    list(APPEND page ${CMAKE_BINARY_DIR}/${f})
  endforeach()
  add_custom_target(vesk_page ALL DEPENDS ${page})
  # `vesk run` under node: the real file system (scenes, scripts, traces) as the desktop's.
  add_executable(vesk_node ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(vesk_node PRIVATE vesk_app ${VESK_ALL_MODULES} ${VESK_LINK_DEPS})
  set_target_properties(vesk_node PROPERTIES OUTPUT_NAME vesk SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/node)
  target_link_options(vesk_node PRIVATE ${common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-functions.json")
endfunction()

# emscripten's link step runs its JavaScript tools under the machine's node; they load acorn
# and friends from Debian's node folder, whichever node that is.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
