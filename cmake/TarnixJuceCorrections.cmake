# Corrections of our own to JUCE's plug-in wrappers. Each is a patch applied at
# configure time to a copy of one wrapper source, which the wrapper target then
# compiles in place of the original: JUCE stays as Debian ships it.
#
#   vst3-wrapper-corrections.patch: JUCE 7.0.5's VST3 wrapper trusts the length
#     fields of a component state handed back by the host (its own trailer and
#     the VST 2.4-compatible headers) and reads beyond the data when they are
#     corrupted; the corrected copy checks them first, and reads the bank
#     header's fields where they lie, since a header of odd length leaves it
#     unaligned. A block longer than the setup's maxSamplesPerBlock, which
#     the scratch buffer cannot hold, goes through in pieces of that size.
#     Its classes also give
#     the interface version the plug-in declares ("VST 3.6.0") rather than the
#     building SDK's.
#   vst2-wrapper-host-answers.patch: what the VST 2.4 wrapper tells its host:
#     the version as one decimal number (115 for 1.1.5) in the effect's version
#     field and from the vendor version, pin names and stereo flags from the
#     processor's channel answers, every program number passed on to the
#     processor (which clamps it), no claim to scale its own view, and no
#     host-specific extensions. Also, a block longer than effSetBlockSize's,
#     which the temporary channels for null or shared outputs cannot hold, goes
#     through in pieces of that size.

function(tarnix_correct_juce_wrapper)
    cmake_parse_arguments(ARG "" "FORMAT;ENTRY;WRAPPER;PATCH" "" ${ARGN})

    set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original "${client}/${ARG_WRAPPER}")
    set(patch_file "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../plugin/juce-corrections/${ARG_PATCH}")
    set(corrected_dir "${CMAKE_BINARY_DIR}/juce-corrected/juce_audio_plugin_client")
    set(wrapper_target juce_audio_plugin_client_${ARG_FORMAT})

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patch_file}")

    # the patches are written against LF line ends; the shipped files have CRLF
    file(READ "${original}" source)
    string(REPLACE "\r\n" "\n" source "${source}")
    file(WRITE "${corrected_dir}/${ARG_WRAPPER}" "${source}")

    find_program(TARNIX_PATCH_PROGRAM patch REQUIRED)
    execute_process(
        COMMAND "${TARNIX_PATCH_PROGRAM}" -p1 --forward --silent --no-backup-if-mismatch -i "${patch_file}"
        WORKING_DIRECTORY "${corrected_dir}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARG_PATCH} does not apply to ${original}")
    endif()

    file(WRITE "${corrected_dir}/${ARG_ENTRY}" "#include \"${ARG_WRAPPER}\"\n")

    get_target_property(sources ${wrapper_target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${client}/${ARG_ENTRY}$" "${corrected_dir}/${ARG_ENTRY}")
    if(NOT "${corrected_dir}/${ARG_ENTRY}" IN_LIST sources)
        message(FATAL_ERROR "${ARG_ENTRY} was not found among the sources of ${wrapper_target}")
    endif()
    set_property(TARGET ${wrapper_target} PROPERTY INTERFACE_SOURCES "${sources}")

    # the copy's relative includes ("../utility/...") resolve against the original's folder
    get_filename_component(original_dir "${original}" DIRECTORY)
    target_include_directories(${wrapper_target} INTERFACE "${original_dir}")
endfunction()

function(tarnix_correct_juce_wrappers)
    tarnix_correct_juce_wrapper(FORMAT VST3
        ENTRY juce_audio_plugin_client_VST3.cpp
        WRAPPER VST3/juce_VST3_Wrapper.cpp
        PATCH vst3-wrapper-corrections.patch)
    tarnix_correct_juce_wrapper(FORMAT VST
        ENTRY juce_audio_plugin_client_VST2.cpp
        WRAPPER VST/juce_VST_Wrapper.cpp
        PATCH vst2-wrapper-host-answers.patch)
endfunction()
