// The tests of the tools written in Python: each finds a python3 with the modules its tool
// imports, or is skipped, and has a new folder for what the tool writes. Commands run with
// their standard output and error together, and their exit status.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

class PythonToolTest : public ::testing::Test {
  protected:
    // modules: what the tool imports beyond Python's own library ("PIL, numpy"), or none.
    explicit PythonToolTest(const char* modules = nullptr) : modules_(modules) {}

    void SetUp() override {
        std::string probe = modules_ ? std::string(" -c 'import ") + modules_ + "'" : " -c ''";
        // Debian's python3 first, which has Debian's modules.
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            int status = -1;
            Run(std::string(candidate) + probe, &status);
            if (status == 0) {
                python = candidate;
                break;
            }
        }
        if (python.empty())
            GTEST_SKIP() << "python3" << (modules_ ? std::string(" with ") + modules_ : "")
                         << " is not installed";
        dir = TestTempDir();
    }

    static std::string Run(const std::string& command, int* status) {
        return TestRunCommand(command + " 2>&1", status);
    }
    // python3 -B with these arguments.
    std::string Python(const std::string& args, int* status) {
        return Run(python + " -B " + args, status);
    }

    std::string python;
    std::string dir;

  private:
    const char* modules_;
};
