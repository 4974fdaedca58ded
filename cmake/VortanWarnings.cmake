# Warning flags for our own targets; CI turns them into errors.
function(vortan_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor)
    if(VORTAN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
