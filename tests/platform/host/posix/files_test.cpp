// The host's files: a replacement takes the old file's place whole or not at all, its
// temporary file is one the stale clean-up recognises, and a failure keeps its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/host/host.h"
#include "tests/support/test_support.h"

namespace {

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* e = dir ? readdir(dir) : nullptr)
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    if (dir) closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HostFilesTest, AReplacementGrowsBesideTheFileAndTakesItsPlaceWhenCommitted) {
    std::string dir = TestTempDir();
    std::string path = dir + "/store.reg";
    TestWriteFile(path, "old");
    for (bool durable : {true, false}) {
        PlatHostFile f = PlatHostBeginReplace(path.c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(PlatHostWrite(f, "new ", 4));
        ASSERT_TRUE(PlatHostWrite(f, durable ? "durable" : "quick", durable ? 7 : 5));
        // The clean-up of a later start must recognise the temporary, and leave this
        // running copy's own alone.
        std::string tmp = "store.reg.tmp." + std::to_string(getpid());
        EXPECT_EQ(Entries(dir), (std::vector<std::string>{"store.reg", tmp}));
        PlatHostRemoveStaleTemporaries(dir.c_str());
        EXPECT_EQ(Entries(dir).size(), 2u);
        EXPECT_EQ(TestReadFile(path), durable ? "old" : "new durable");
        ASSERT_TRUE(PlatHostCommitReplace(f, durable));
        EXPECT_EQ(TestReadFile(path), durable ? "new durable" : "new quick");
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"store.reg"});
        EXPECT_EQ(PlatHostLastError(), 0);
    }
    PlatHostFile f = PlatHostBeginReplace(path.c_str());
    ASSERT_TRUE(PlatHostWrite(f, "dropped", 7));
    PlatHostAbandonReplace(f);
    EXPECT_EQ(TestReadFile(path), "new quick");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"store.reg"});
}

// A killed copy's temporaries go, in the folder and in its subfolders (the replays), while a
// living copy's and the whole files stay.
TEST(HostFilesTest, TheStaleCleanUpLooksIntoSubfolders) {
    std::string dir = TestTempDir();
    ASSERT_TRUE(PlatHostMakeFolders((dir + "/replays/deeper").c_str()));
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    std::string dead = ".tmp." + std::to_string(child);
    std::string alive = ".tmp." + std::to_string(getppid());
    for (const char* name : {"/a.reg", "/replays/1.pvr", "/replays/deeper/2.pvr"}) {
        TestWriteFile(dir + name, "whole");
        TestWriteFile(dir + name + dead, "half");
    }
    TestWriteFile(dir + "/replays/3.pvr" + alive, "half");
    PlatHostRemoveStaleTemporaries(dir.c_str());
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a.reg", "replays"}));
    EXPECT_EQ(Entries(dir + "/replays"),
              (std::vector<std::string>{"1.pvr", "3.pvr" + alive, "deeper"}));
    // Only one level down: deeper folders are not the program's.
    EXPECT_EQ(Entries(dir + "/replays/deeper"),
              (std::vector<std::string>{"2.pvr", "2.pvr" + dead}));
}

TEST(HostFilesTest, AFailedReplacementLeavesNothingBehindAndKeepsItsReason) {
    std::string dir = TestTempDir();
    // No folder to put the temporary file in.
    std::string missing = dir + "/none/shot.png";
    EXPECT_FALSE(PlatHostReplaceFile(missing.c_str(), "x", 1, true));
    EXPECT_EQ(PlatHostLastError(), ENOENT);
    EXPECT_STRNE(PlatHostLastErrorText(), "");
    // A folder in the file's place: the rename fails after the data was written.
    std::string folder = dir + "/taken";
    ASSERT_TRUE(PlatHostMakeFolders((folder + "/inside").c_str()));
    EXPECT_FALSE(PlatHostReplaceFile(folder.c_str(), "data", 4, true));
    EXPECT_NE(PlatHostLastError(), 0);
    EXPECT_TRUE(PlatHostFolderExists((folder + "/inside").c_str()));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"taken"});
    // A success clears the reason.
    EXPECT_TRUE(PlatHostReplaceFile((dir + "/ok").c_str(), "ok", 2, false));
    EXPECT_EQ(PlatHostLastError(), 0);
}

TEST(HostFilesTest, WholeFilesAreReadOrRefused) {
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/a.txt", std::string("ab\0c", 4));
    size_t size = 99;
    uint8_t* data = PlatHostReadFile((dir + "/a.txt").c_str(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("ab\0c", 4));
    PlatHostFreeFile(data);
    EXPECT_EQ(PlatHostReadFile((dir + "/none").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(PlatHostReadFile(dir.c_str(), &size), nullptr); // a folder
}

} // namespace
