// The host's files: a replacement takes the old file's place whole or not at all, its
// temporary file is one the stale clean-up recognises, and a failure keeps its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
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

int Mode(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

ino_t Inode(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(HostFilesTest, AReplacementGrowsBesideTheFileAndTakesItsPlaceWhenCommitted) {
    std::string dir = TestTempDir();
    std::string path = dir + "/store.reg";
    TestWriteFile(path, "old");
    for (unsigned flags : {unsigned(PLAT_HOST_DURABLE), 0u}) {
        PlatHostFile f = PlatHostBeginReplace(path.c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(PlatHostWrite(f, "new ", 4));
        ASSERT_TRUE(PlatHostWrite(f, flags ? "durable" : "quick", flags ? 7 : 5));
        // The temporary has a name of its own nobody can guess, for the user alone; the
        // clean-up of a later start recognises it, and leaves this running copy's alone.
        std::vector<std::string> names = Entries(dir);
        ASSERT_EQ(names.size(), 2u);
        std::string prefix = "store.reg.pavonix-tmp." + std::to_string(getpid()) + ".";
        EXPECT_EQ(names[1].compare(0, prefix.size(), prefix), 0) << names[1];
        EXPECT_EQ(names[1].size(), prefix.size() + 8);
        EXPECT_EQ(Mode(dir + "/" + names[1]), 0600);
        PlatHostRemoveStaleTemporaries(dir.c_str());
        EXPECT_EQ(Entries(dir).size(), 2u);
        EXPECT_EQ(TestReadFile(path), flags ? "old" : "new durable");
        ASSERT_TRUE(PlatHostCommitReplace(f, flags));
        EXPECT_EQ(TestReadFile(path), flags ? "new durable" : "new quick");
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"store.reg"});
        EXPECT_EQ(PlatHostLastError(), 0);
    }
    PlatHostFile f = PlatHostBeginReplace(path.c_str());
    ASSERT_TRUE(PlatHostWrite(f, "dropped", 7));
    PlatHostAbandonReplace(f);
    EXPECT_EQ(TestReadFile(path), "new quick");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"store.reg"});
}

// The previous generation is the old file itself under a second name, made before the new
// file takes its place: the current file is never away, not even for a moment.
TEST(HostFilesTest, ThePreviousGenerationIsASecondNameOfTheOldFile) {
    std::string dir = TestTempDir();
    std::string path = dir + "/ga-DATA.ADF";
    ASSERT_TRUE(PlatHostReplaceFile(path.c_str(), "one", 3, PLAT_HOST_KEEP_PREVIOUS));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"ga-DATA.ADF"}) << "nothing to keep yet";
    for (const char* next : {"two", "three"}) {
        std::string before = TestReadFile(path);
        ino_t old = Inode(path);
        ASSERT_TRUE(PlatHostReplaceFile(path.c_str(), next, std::strlen(next),
                                        PLAT_HOST_KEEP_PREVIOUS | PLAT_HOST_DURABLE));
        EXPECT_EQ(TestReadFile(path), next);
        EXPECT_EQ(TestReadFile(path + ".bak"), before);
        EXPECT_EQ(Inode(path + ".bak"), old);
        EXPECT_EQ(Mode(path), 0600);
    }
    // A run stopped after the second name was given, before the rename: the previous
    // generation is the current file itself. The next replacement leaves nothing behind.
    unlink((path + ".bak").c_str());
    ASSERT_EQ(link(path.c_str(), (path + ".bak").c_str()), 0);
    ASSERT_TRUE(PlatHostReplaceFile(path.c_str(), "three", 5, PLAT_HOST_KEEP_PREVIOUS));
    EXPECT_EQ(TestReadFile(path + ".bak"), "three");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"ga-DATA.ADF", "ga-DATA.ADF.bak"}));
    // A link planted at the previous generation's name is replaced, not written through.
    std::string outside = TestTempDir() + "/precious";
    TestWriteFile(outside, "not yours");
    unlink((path + ".bak").c_str());
    ASSERT_EQ(symlink(outside.c_str(), (path + ".bak").c_str()), 0);
    ASSERT_TRUE(PlatHostReplaceFile(path.c_str(), "four", 4, PLAT_HOST_KEEP_PREVIOUS));
    EXPECT_EQ(TestReadFile(outside), "not yours");
    EXPECT_EQ(TestReadFile(path + ".bak"), "three");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"ga-DATA.ADF", "ga-DATA.ADF.bak"}));
}

// A damaged file set aside keeps the newest three; kept, it also stays where it was.
TEST(HostFilesTest, FilesSetAsideKeepTheNewestThree) {
    std::string dir = TestTempDir();
    std::string path = dir + "/ga-DATA.ADF";
    char kept[512];
    for (const char* damage : {"first", "second", "third", "fourth"}) {
        TestWriteFile(path, damage);
        ASSERT_TRUE(PlatHostSetAside(path.c_str(), false, kept, sizeof kept));
        EXPECT_EQ(std::string(kept), path + ".bad");
        EXPECT_FALSE(PlatHostFileExists(path.c_str()));
    }
    EXPECT_EQ(TestReadFile(path + ".bad"), "fourth");
    EXPECT_EQ(TestReadFile(path + ".bad.1"), "third");
    EXPECT_EQ(TestReadFile(path + ".bad.2"), "second");
    EXPECT_EQ(Entries(dir).size(), 3u);
    TestWriteFile(path, "fifth");
    ASSERT_TRUE(PlatHostSetAside(path.c_str(), true, nullptr, 0));
    EXPECT_EQ(TestReadFile(path), "fifth");
    EXPECT_EQ(TestReadFile(path + ".bad"), "fifth");
    EXPECT_EQ(TestReadFile(path + ".bad.2"), "third");
    EXPECT_FALSE(PlatHostSetAside((dir + "/none").c_str(), false, kept, sizeof kept));
    EXPECT_EQ(PlatHostLastError(), ENOENT);
}

// Folders are made for the user alone, and a failure names the very path that failed.
TEST(HostFilesTest, FoldersAreMadePrivateAndFailuresNameWhatFailed) {
    std::string dir = TestTempDir();
    ASSERT_TRUE(PlatHostMakeFolders((dir + "/a/b").c_str()));
    EXPECT_EQ(Mode(dir + "/a"), 0700);
    EXPECT_EQ(Mode(dir + "/a/b"), 0700);
    EXPECT_STREQ(PlatHostLastErrorPath(), "");
    TestWriteFile(dir + "/file", "x");
    struct Case {
        std::string path, failed;
        int error;
    } cases[] = {
        {"/dev/null", "/dev/null", ENOTDIR},
        {dir + "/file/home", dir + "/file", ENOTDIR}, // the first folder that is none
        {dir + "/file", dir + "/file", ENOTDIR},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(PlatHostMakeFolders(c.path.c_str())) << c.path;
        EXPECT_EQ(PlatHostLastError(), c.error) << c.path;
        EXPECT_EQ(std::string(PlatHostLastErrorPath()), c.failed);
    }
    EXPECT_EQ(PlatHostFileSize((dir + "/file").c_str()), 1);
    EXPECT_EQ(PlatHostFileSize(dir.c_str()), -1);
    EXPECT_EQ(PlatHostFileSize((dir + "/none").c_str()), -1);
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
    std::string dead = ".pavonix-tmp." + std::to_string(child) + ".0123abcd";
    std::string alive = ".pavonix-tmp." + std::to_string(getppid()) + ".0123abcd";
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
