# Compiles skin bitmaps into a target as static members of the widget classes
# that load them: editor/skin/<Class>/<name>.png becomes <Class>::<name>_png,
# with its length in <Class>::<name>_pngSize.
function(tarnix_embed_skin target)
    cmake_parse_arguments(ARG "" "SKIN_DIR" "CLASSES" ${ARGN})

    foreach(class IN LISTS ARG_CLASSES)
        file(GLOB pngs CONFIGURE_DEPENDS "${ARG_SKIN_DIR}/${class}/*.png")

        foreach(png IN LISTS pngs)
            get_filename_component(stem "${png}" NAME_WE)
            set(member "${stem}_png")
            set(source "${CMAKE_CURRENT_BINARY_DIR}/skin/${target}/${class}_${member}.cpp")

            add_custom_command(
                OUTPUT "${source}"
                COMMAND "${CMAKE_COMMAND}" -DINPUT=${png} -DOUTPUT=${source} -DCLASS=${class} -DMEMBER=${member}
                        -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedSkinBitmap.cmake"
                DEPENDS "${png}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedSkinBitmap.cmake"
                COMMENT "Embedding ${class}/${stem}.png"
                VERBATIM)

            target_sources(${target} PRIVATE "${source}")
        endforeach()
    endforeach()
endfunction()
