// Runs a fuzz target over the inputs named on the command line (files, or folders of them),
// once each, the way the tests run the regression inputs of tests/fuzz without libFuzzer. A
// finding aborts the program, as it does under the fuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

static std::vector<std::string> Inputs(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode)) return {path};
    std::vector<std::string> files;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(path + "/" + e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::string& file : Inputs(argv[i])) {
            std::vector<uint8_t> bytes = FuzzReadFile(file);
            // A copy of exactly the input's size, so that a read past it is caught.
            std::vector<uint8_t> input(bytes);
            LLVMFuzzerTestOneInput(input.data(), input.size());
            std::printf("%s: ok\n", file.c_str());
            ++count;
        }
    }
    std::printf("%d input(s) ran\n", count);
    return 0;
}
