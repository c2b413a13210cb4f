# Settings every JUCE target of the project shares.
set(BRIMVAULT_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

# Lets a target built outside the shared code see the same headers and definitions.
function(brimvault_use_shared_code target)
    target_link_libraries(${target} PRIVATE Brimvault)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Brimvault,INCLUDE_DIRECTORIES>
        ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Brimvault,COMPILE_DEFINITIONS>)
endfunction()
