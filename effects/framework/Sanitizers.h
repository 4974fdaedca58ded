#pragma once

// Which sanitizer the build runs under. GCC names it with a macro of its own, clang through
// __has_feature; code and tests that must act differently under one ask these instead.

#if defined(__SANITIZE_ADDRESS__)
#define VORTAN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTAN_UNDER_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VORTAN_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VORTAN_UNDER_TSAN 1
#endif
#endif
