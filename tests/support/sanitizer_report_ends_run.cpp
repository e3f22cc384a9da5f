// Undefined behaviour under the sanitizer builds: the report must end the run (a nonzero
// exit), so no test or fuzz target passes over one. Its test expects this to fail.
#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char**) {
    volatile int big = INT_MAX;
    const int sum = big + argc; // signed overflow
    volatile float huge = 1e30f;
    const int truncated = static_cast<int>(huge * static_cast<float>(argc)); // out of range
    std::printf("the run went on past its reports (%d, %d)\n", sum, truncated);
    return 0;
}
