# Settings shared by every target of the project.
#
# The engine's results are reproduced bit for bit, so the arithmetic stays
# plain IEEE: no fast-math, no fused multiply-add contraction, no tuning for
# the build machine's processor.

add_compile_options(-ffp-contract=off -fno-fast-math)

if(TARNIX_SANITIZE)
    # bounds-checked standard containers too, so a table index off the end shows
    add_compile_options(-fsanitize=${TARNIX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${TARNIX_SANITIZE})
endif()

# JUCE configuration that every translation unit including JUCE headers must
# agree on.
add_library(tarnix_juce_config INTERFACE)
target_compile_definitions(tarnix_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

# Warnings for the project's own code only; JUCE's sources are compiled
# without them.
set(TARNIX_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
add_library(tarnix_warnings INTERFACE)
target_compile_options(tarnix_warnings INTERFACE ${TARNIX_WARNING_FLAGS})

# The system libraries Debian's JUCE was built to use, which its CMake
# configuration does not link by itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARNIX_JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)

# Makes a static library holding the given JUCE modules' code, so each binary
# compiles them once; its dependents get the modules' headers and settings.
function(tarnix_add_juce_module_library target)
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE ${ARGN}
        PUBLIC tarnix_juce_config PkgConfig::TARNIX_JUCE_SYSTEM_LIBS)
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} SYSTEM INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
