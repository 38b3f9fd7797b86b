/*
 * Runs the program in three ways: inside the test process on the headless backend, as a shell
 * command that is waited for, or as a forked child fed through a pipe. The last kind goes through
 * TestStartPavonix, then TestSay and the waits, then TestEndChild, which reaps it. Child output
 * goes to files in temporary folders, and those are listed in g_tempDirs and removed by a static
 * destructor. The locale is set before main, so every child inherits it.
 */
#include "tests/support/test_support.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <png.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_program.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "resources/resource_table.h"

namespace {

std::vector<std::string> g_tempDirs;
bool g_useLanguages;

// The program and the tools the tests start speak English, as the pictures and texts they
// are compared with do, unless a test sets a language for its own run.
struct EnglishLocale {
    // LC_ALL overrides the other locale variables. LANGUAGE is removed as well because gettext
    // reads it as a separate preference list.
    EnglishLocale() {
        unsetenv("LANGUAGE");
        unsetenv("LC_MESSAGES");
        setenv("LC_ALL", "C", 1);
    }
} g_englishLocale;

// Defined after g_tempDirs and therefore destroyed before it, so the list is still intact here. A
// folder that can't be removed is ignored.
struct TempCleanup {
    ~TempCleanup() {
        for (const std::string& d : g_tempDirs) {
            std::string cmd = "rm -rf '" + d + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        }
    }
} g_cleanup;

} // namespace

PlatProgramInfo TestProgramInfo(const PlatResource* table, uint32_t count, TestEntry entry) {
    // Static because the returned info keeps a pointer to this array.
    static const PlatBackend* const backends[] = {&g_platHeadlessBackend, nullptr};
    PlatProgramInfo info{};
    info.name = "pavonix";
    info.displayName = "Pavonix";
    info.version = PAVONIX_VERSION; // replays made in a test play in the program too
    info.installKeyPath = u"SOFTWARE\\Apps\\Qorvell Pavonix";
    info.installDir = u"\\Program Files\\Pavonix";
    // Without a table, count is ignored and the program's own resources are used.
    info.resources = table ? table : g_pavonixResources;
    info.resourceCount = table ? count : g_pavonixResourceCount;
    if (g_useLanguages) {
        info.languages = g_pavonixLanguages;
        info.languageCount = g_pavonixLanguageCount;
    }
    info.entry = entry;
    info.backends = backends;
    return info;
}

void TestUseLanguages(bool on) {
    g_useLanguages = on;
}

std::string TestTempDir(void) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pavonix-test-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable copy ending in a
    // zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    // The fallback is not added to g_tempDirs, otherwise the cleanup would delete the whole of
    // /tmp.
    if (!mkdtemp(buf.data())) return "/tmp";
    g_tempDirs.push_back(buf.data());
    return buf.data();
}

void TestWriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string TestReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TestStartPlatform(const std::string& home, const PlatResource* table, uint32_t count) {
    // Static because PlatTestUseBackend is given its address; the next call overwrites it.
    static PlatProgramInfo info;
    info = TestProgramInfo(table, count, nullptr);
    std::string folder = home.empty() ? TestTempDir() : home;
    PlatOptions options{};
    options.headless = true;
    std::snprintf(options.home, sizeof options.home, "%s", folder.c_str());
    PlatTestReset();
    PlatSetResourceTable(info.resources, info.resourceCount);
    PlatSetLanguages(info.languages, info.languageCount);
    g_platHeadlessBackend.start(&options);
    PlatTestUseBackend(&g_platHeadlessBackend, &info, &options);
    return folder;
}

void TestAdvanceClock(uint32_t ms) {
    g_platHeadlessBackend.sleep(ms);
}

int TestRunProgramWith(TestEntry entry, const std::vector<std::string>& args) {
    static PlatProgramInfo info;
    info = TestProgramInfo(nullptr, 0, entry);
    std::vector<std::string> all = {"pavonix"};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of all, which must not change from here on. The closing
    // null is not counted in argc.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return PlatRunProgram(int(all.size()), argv.data(), &info);
}

TestRunResult TestRunPavonix(const std::vector<std::string>& args, const std::string& input) {
    std::string dir = TestTempDir();
    std::string in = dir + "/stdin", out = dir + "/output";
    TestWriteFile(in, input);
    std::string cmd = std::string("'") + PAVONIX_EXECUTABLE + "'";
    for (const std::string& a : args) {
        std::string quoted;
        for (char c : a)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " '" + quoted + "'";
    }
    // The order matters: 2>&1 comes after the output redirection, so standard error follows it
    // into the same file.
    cmd += " <'" + in + "' >'" + out + "' 2>&1";
    int status = std::system(cmd.c_str());
    TestRunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = TestReadFile(out);
    return r;
}

TestChild TestStartPavonix(const std::vector<std::string>& args, void (*beforeExec)(void)) {
    // If the pipe can't be made, the caller gets this value back: TestSay then returns false and
    // TestEndChild returns -1.
    TestChild child{-1, -1, TestTempDir() + "/output"};
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return child;
    // Empties the stdio buffers first, so that the child's copy holds no pending text that could
    // be written twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[0], 0);
        close(pipeFds[0]);
        // If the child kept its own copy of the write end, it would never see the end of its input
        // when the test closes the other.
        close(pipeFds[1]);
        int out = open(child.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        if (beforeExec) beforeExec();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(PAVONIX_EXECUTABLE));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PAVONIX_EXECUTABLE, argv.data());
        // Reached only when execv fails. exit would run the static destructors in the child and
        // delete the temporary folders the test still uses.
        _exit(127);
    }
    // With the parent's read end closed, writing to a child that has ended fails, which is how
    // TestSay notices.
    close(pipeFds[0]);
    child.pid = pid;
    child.input = pipeFds[1];
    return child;
}

bool TestSay(TestChild* child, const std::string& lines) {
    if (child->input < 0) return false;
    // Without this the signal would end the test program instead of write returning an error. The
    // setting stays for the rest of the process.
    signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    while (done < lines.size()) {
        // A pipe may accept only part of the text, so done marks where the next write continues.
        ssize_t n = write(child->input, lines.data() + done, lines.size() - done);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool TestWaitForFile(const std::string& path, int seconds) {
    // Tries about every 10 ms: 60 seconds make 6000 tries.
    for (int i = 0; i < seconds * 100; ++i) {
        if (access(path.c_str(), F_OK) == 0) return true;
        usleep(10000);
    }
    return false;
}

bool TestWaitForOutput(const TestChild& child, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        // Rereads the whole file each time, so text that arrived in several pieces is still found.
        if (TestReadFile(child.output).find(text) != std::string::npos) return true;
        usleep(10000);
    }
    return false;
}

int TestEndChild(TestChild* child, int signalNumber) {
    if (child->pid <= 0) return -1;
    if (signalNumber) kill(child->pid, signalNumber);
    // Must come before waitpid: with no signal sent, the end of input is what makes the child
    // finish.
    if (child->input >= 0) close(child->input);
    child->input = -1;
    int status = 0;
    waitpid(child->pid, &status, 0);
    // Marks the child as reaped, so a second call returns -1 at once.
    child->pid = -1;
    return status;
}

std::string TestChildOutput(const TestChild& child) {
    return TestReadFile(child.output);
}

std::string TestRunCommand(const std::string& command, int* status) {
    std::string out;
    *status = -1;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    *status = pclose(p);
    return out;
}

std::string TestRunShell(const std::string& command, int* code) {
    int status;
    // The parentheses make 2>&1 cover the whole command; in "a; b" it would otherwise apply to b
    // alone.
    std::string out = TestRunCommand("(" + command + ") 2>&1", &status);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A quote inside closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string TestShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool TestReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    // The size depends on the format, so that is set first: at 3 bytes a pixel, a 4 by 2 picture
    // takes 24.
    rgb->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

std::map<std::string, std::string> TestFileScopeVariables(const std::string& folder) {
    // Group 2 is the name. "int g_count = 0;" matches, while "static const int g_max = 5;" does
    // not, because the lookahead rejects const after the optional static.
    static const std::regex definition(
        R"(^(static\s+)?(?!const\b|constexpr\b|extern\b|typedef\b)[A-Za-z_][\w:<>]*[\s\*&]+([gs]_\w+)\s*(\[[^\]]*\]\s*)*(=.*)?;)");
    // A name found in several files keeps the file visited last.
    std::map<std::string, std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(PAVONIX_SOURCE_DIR) + "/" + folder)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, definition))
                names[m[2]] = entry.path().filename().string();
    }
    return names;
}
