// Faults the sanitizer build must report: proof that the sanitizers are compiled in and that the
// options of the test run reach the processes it starts.
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "leak") {
        static void* volatile keep;
        keep = std::malloc(77);
        keep = nullptr;
        return 0;
    }
    if (what == "overflow") {
        char* volatile p = static_cast<char*>(std::malloc(8));
        p[8] = 'x';
        std::free(p);
        return 0;
    }
    if (what == "undefined") {
        volatile int big = 0x7fffffff;
        volatile int sum = big + argc;
        return sum == 0;
    }
    return 2;
}
