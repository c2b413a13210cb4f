# Runs the exchange in order: shared code writes, the VST3 restores and writes, shared code restores.
file(REMOVE_RECURSE ${EXCHANGE_DIR})
file(MAKE_DIRECTORY ${EXCHANGE_DIR})
set(ENV{BRIMVAULT_STATE_EXCHANGE} ${EXCHANGE_DIR})

foreach(step "${SHARED_TESTS};--gtest_filter=StateExchange.WriteFromSharedCode"
             "${HOST_TESTS};--gtest_filter=StateExchange.RestoreInVst3AndWrite"
             "${SHARED_TESTS};--gtest_filter=StateExchange.RestoreVst3BlobInSharedCode")
    execute_process(COMMAND ${step} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "state exchange step failed: ${step}")
    endif()
endforeach()
