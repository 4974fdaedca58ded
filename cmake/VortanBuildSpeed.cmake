# Build speed. Most of our sources spend their compile time reading the same headers (the
# framework's, the effect framework's, the test framework's): unity builds read them once for a
# batch of sources. A compiler cache, where the machine has one, serves a second build of the
# same sources: CI builds on the developer's own machine. Paths under the source tree are hashed
# relative to it, so another build folder of the clone hits the same objects, and so does another
# clone for the framework's sources and every source compiled on its own; a unity batch names
# its sources by their absolute paths, so its object serves builds of the same clone only.
# LLVM's linker links the large test executables in a fraction of the time.
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# Objects name our sources relative to the source tree (__FILE__ in the framework's and the test
# framework's assertions, debug information), so they do not depend on where the clone lives.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

# Clang writes the time into a precompiled header, and every object made with it would then
# miss the cache in the next build folder.
add_compile_options("$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")

# The cache runs in its depend mode: it reads the headers a source uses from the compiler's own
# dependency list, where on a miss it would otherwise run the preprocessor as well as the
# compiler (a tenth more time for a build with an empty cache).
find_program(VORTAN_CCACHE ccache)
if(VORTAN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(VORTAN_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_MAXSIZE=25G
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${VORTAN_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${VORTAN_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VORTAN_CCACHE_LAUNCHER})
endif()

find_program(VORTAN_LLD ld.lld)
if(VORTAN_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# vortan_unity(target...): the targets whose sources are compiled in batches. The effect types
# are not: each keeps its tables in a namespace of its own file, and each is small.
function(vortan_unity)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON)
endfunction()

# vortan_no_unity(source...): sources that stay translation units of their own: the
# framework's module sources (each is already a unity file of its module) and generated data.
function(vortan_no_unity)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Precompiled headers. Our JUCE-based sources spend most of their compile time reading the
# framework's headers (about five seconds a source), the effect types the effect framework's,
# the tests the test framework's: each target that reads them compiles them once.
set(VORTAN_JUCE_PCH <juce_audio_utils/juce_audio_utils.h>)
set(VORTAN_GTEST_PCH <gtest/gtest.h>)
