// Stands in for a test that cannot run on this platform: says why and exits
// with the code CTest counts as skipped.
#include <cstdio>

int main()
{
    std::printf("SKIP: %s\n", FROSTWICK_SKIP_REASON);
    return 77;
}
