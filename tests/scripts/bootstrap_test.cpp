// scripts/bootstrap where Debian's package tools are missing: it installs nothing, checks the
// libraries with pkg-config and names what is missing on one line, with the package names
// of other distributions.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "tests/support/test_support.h"

namespace {

struct BootstrapRun {
    int code;
    std::string out; // stdout and stderr together
};

BootstrapRun BootstrapWithoutApt(const std::string& environment) {
    std::string source = PAVONIX_SOURCE_DIR;
    int status;
    BootstrapRun r;
    r.out = TestRunCommand("cd '" + source + "' && " + environment +
                               " scripts/without-apt scripts/bootstrap 2>&1",
                           &status);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Bootstrap, WithoutAptItIsQuietWhenTheLibrariesAreThere) {
    BootstrapRun r = BootstrapWithoutApt("");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

TEST(Bootstrap, WithoutAptItNamesTheMissingLibrariesOnOneLine) {
    // A pkg-config that knows no library at all.
    std::string empty = TestTempDir();
    BootstrapRun r = BootstrapWithoutApt("PKG_CONFIG_LIBDIR='" + empty + "' PKG_CONFIG_PATH=");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "bootstrap: missing sdl2 >= 2.0.22 freetype2 libpng zlib gtest gmock benchmark "
              "(Fedora: dnf install SDL2-devel freetype-devel libpng-devel zlib-devel gtest-devel "
              "gmock-devel google-benchmark-devel; Arch: pacman -S sdl2 freetype2 libpng zlib "
              "gtest benchmark)\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

} // namespace
