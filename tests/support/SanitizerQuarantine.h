#pragma once

// Included once by a test program that bounds its peak memory. AddressSanitizer
// keeps freed memory in a quarantine (256 MiB by default) to catch late use;
// a download passes each chunk through several of Qt Network's buffers, so in
// a sanitizer build the peak would count every freed buffer of a 200 MB
// transfer, not what the program holds. A small quarantine still catches a
// use soon after the free. ASAN_OPTIONS from the environment still apply.
#if defined(__SANITIZE_ADDRESS__)
#define FROSTWICK_ASAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FROSTWICK_ASAN_BUILD 1
#endif
#endif

#ifdef FROSTWICK_ASAN_BUILD
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=8";
}
#endif
