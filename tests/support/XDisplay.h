#pragma once

// Real windows in tests: child processes with extra environment entries, and a virtual X display
// (Xvfb with matchbox-window-manager; without a window manager JUCE dies with an X error when a
// window opens).

#include "effects/framework/Sanitizers.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vortan_test
{

/** Built with a sanitizer, which makes every program several times slower. */
#if defined(VORTAN_UNDER_ASAN) || defined(VORTAN_UNDER_TSAN)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

/** A time limit for a child or a window, stretched where the sanitizers make every program
    several times slower (and the machine runs the whole suite side by side). */
constexpr int patience(int milliseconds)
{
    return kSanitized ? milliseconds * 6 : milliseconds;
}

/** A file's whole text; empty when there is none. */
inline std::string readTextFile(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r"))
    {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

/** What a command prints on its standard output. */
inline std::string commandOutput(const std::string& command)
{
    std::string answer;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) answer += buffer;
        ::pclose(pipe);
    }
    return answer;
}

/** A child process started with extra environment entries; its output goes to `output`, or is
    dropped when that is empty. */
class Child
{
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
          const std::string& output = {})
    {
        std::vector<std::string> env(extraEnvironment);
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        pid_ = fork();
        if (pid_ == 0)
        {
            std::vector<char*> args, envp;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
            args.push_back(nullptr);
            envp.push_back(nullptr);
            const int sink = output.empty() ? ::open("/dev/null", O_WRONLY)
                                            : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (sink >= 0)
            {
                dup2(sink, 1);
                dup2(sink, 2);
            }
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
    }
    ~Child()
    {
        if (running()) signal(SIGKILL);
        wait(5000);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running()
    {
        if (pid_ <= 0 || exited_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
        {
            exited_ = true;
            status_ = status;
        }
        return !exited_;
    }
    /** Waits up to the given time; true when the child has ended. */
    bool wait(int milliseconds)
    {
        for (int waited = 0; running() && waited < milliseconds; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !running();
    }
    void signal(int sig)
    {
        if (pid_ > 0 && !exited_) kill(pid_, sig);
    }
    int exitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

/** A display number taken for as long as this lives: an advisory lock on
    /tmp/vortan-display-<n>.lock. Every on-screen test of every run on the machine takes its
    number through here, so two of them running side by side never try the same one; the lock
    goes with the process, also when it dies, and no child inherits it. */
class DisplayNumberLock
{
public:
    explicit DisplayNumberLock(int number)
    {
        std::string path("/tmp/vortan-display-");
        path.append(std::to_string(number)).append(".lock");
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~DisplayNumberLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    DisplayNumberLock(const DisplayNumberLock&) = delete;
    DisplayNumberLock& operator=(const DisplayNumberLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

/** Xvfb on a display of its own with the window manager on it, for as long as it lives. */
class VirtualDisplay
{
public:
    static constexpr const char* kServer = "/usr/bin/Xvfb";
    static constexpr const char* kWindowManager = "/usr/bin/matchbox-window-manager";
    static constexpr const char* kProperties = "/usr/bin/xprop";
    static constexpr const char* kWindowTree = "/usr/bin/xwininfo";
    /** Far from :0, which the framework connects to when DISPLAY is unset: a headless test must
        never find one of these servers there (it dies with the server). */
    static constexpr int kFirstNumber = 100;

    /** False when the machine lacks the server or the window manager. */
    static bool available() { return access(kServer, X_OK) == 0 && access(kWindowManager, X_OK) == 0; }
    /** Also the tool that lists a display's windows (x11-utils). */
    static bool windowsCanBeListed() { return available() && access(kWindowTree, X_OK) == 0; }

    /** The first number from kFirstNumber up that no other test holds and no other server uses,
        with the window manager running on it once this returns. Whether a number is free is
        decided by the server itself (its socket): it says when it is ready, or ends at once
        when another server has the number, and the next one is tried. */
    VirtualDisplay()
    {
        for (int n = kFirstNumber; n < kFirstNumber + 400 && server_ == nullptr; ++n)
        {
            if (serverRunsOn(n)) continue;
            auto lock = std::make_unique<DisplayNumberLock>(n);
            if (!lock->held()) continue;
            if (startServer(n)) lock_ = std::move(lock);
        }
        if (server_ == nullptr) return;
        manager_ = std::make_unique<Child>(std::vector<std::string>{kWindowManager, "-use_titlebar", "no"},
                                           environment());
        started_ = waitForWindowManager();
    }
    ~VirtualDisplay()
    {
        // Ended with time to remove their lock files and sockets, so the number is free again.
        if (manager_)
        {
            manager_->signal(SIGTERM);
            manager_->wait(2000);
        }
        if (server_)
        {
            server_->signal(SIGTERM);
            server_->wait(3000);
        }
    }

    /** The server runs and the window manager is ready on it. */
    bool started() const { return started_; }
    const std::string& name() const { return name_; }
    /** The environment entry that sends a child's windows here. */
    std::vector<std::string> environment() const
    {
        std::string entry = "DISPLAY=";
        entry.append(name_);
        return {entry};
    }

    /** True when a top-level window of that name shows on this display. */
    bool showsWindow(const std::string& windowName) const
    {
        std::string command(kWindowTree);
        command.append(" -display ").append(name_).append(" -root -tree 2>/dev/null");
        return commandOutput(command).find("\"" + windowName + "\"") != std::string::npos;
    }
    /** Waits up to the given time for a window of that name while the child that opens it runs;
        true once it shows. */
    bool waitForWindow(Child& child, const std::string& windowName, int milliseconds) const
    {
        for (int waited = 0; waited < milliseconds && child.running(); waited += 50)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (showsWindow(windowName)) return true;
        }
        return false;
    }

private:
    /** A live server's lock file, as servers started without "-displayfd" leave (a stale one, of
        a server that was killed, does not count: the next server removes it). */
    static bool serverRunsOn(int n)
    {
        std::string path("/tmp/.X");
        path.append(std::to_string(n)).append("-lock");
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char text[32] = {};
        const ssize_t got = ::read(fd, text, sizeof(text) - 1);
        ::close(fd);
        const long pid = got > 0 ? std::atol(text) : 0;
        return pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
    }
    /** Starts the server on :n and waits until it accepts connections; false (and no server)
        when it ends first. */
    bool startServer(int n)
    {
        int ready[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0) return false;
        ::fcntl(ready[1], F_SETFD, 0); // the server writes its number into this end when ready
        std::string display(":");
        display.append(std::to_string(n));
        // "-noreset": a server whose last client leaves resets, and a client connecting meanwhile
        // is refused. The window manager's start raced the probes that wait for it, and lost
        // about one start in sixty when many displays started at once.
        auto server = std::make_unique<Child>(std::vector<std::string>{kServer, display, "-displayfd",
                                                                       std::to_string(ready[1]), "-screen", "0",
                                                                       "1920x1280x24", "-nolisten", "tcp", "-noreset"},
                                              std::vector<std::string>{});
        ::close(ready[1]);
        std::string answer;
        for (pollfd wait{ready[0], POLLIN, 0}; answer.find('\n') == std::string::npos && ::poll(&wait, 1, 30000) > 0;)
        {
            char buffer[16];
            const ssize_t got = ::read(ready[0], buffer, sizeof(buffer));
            if (got <= 0) break; // the server ended without a word
            answer.append(buffer, static_cast<size_t>(got));
        }
        ::close(ready[0]);
        if (answer.find('\n') == std::string::npos || !server->running()) return false;
        name_ = display;
        server_ = std::move(server);
        return true;
    }
    /** A window opened before the manager has set up its atoms ends the client with an X error
        (BadAtom, BadWindow): wait until the manager has announced itself on the root window,
        and a little longer for the rest of its atoms. False when it never does. */
    bool waitForWindowManager()
    {
        if (access(kProperties, X_OK) != 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            return manager_->running();
        }
        std::string command(kProperties);
        command.append(" -display ").append(name_).append(" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null");
        for (int i = 0; i < 500 && manager_->running(); ++i)
        {
            if (commandOutput(command).find("window id") != std::string::npos)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string name_;
    std::unique_ptr<DisplayNumberLock> lock_;
    std::unique_ptr<Child> server_;
    bool started_ = false;
    std::unique_ptr<Child> manager_;
};

/** What one test of this executable did when run as a child inside a display of its own. */
struct DisplayRun
{
    bool displayStarted = false;
    bool ended = false;
    int exitCode = -1;
    std::string output;
};

/** Runs one test of this executable (a gtest filter) as a child inside a new virtual display,
    with insideVariable set so that the child knows it is inside; its output is kept. */
inline DisplayRun runSelfInVirtualDisplay(const char* insideVariable, const std::string& testFilter,
                                          const std::string& outputFile)
{
    DisplayRun run;
    VirtualDisplay display;
    run.displayStarted = display.started();
    if (!run.displayStarted) return run;
    std::vector<std::string> env = display.environment();
    env.push_back(std::string(insideVariable) + "=1");
    // Under the address sanitizer the X and font libraries' own allocations count as leaks.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0");
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) return run;
    {
        Child child({std::string(self, static_cast<size_t>(length)), "--gtest_filter=" + testFilter}, env, outputFile);
        run.ended = child.wait(patience(120000));
        run.exitCode = child.exitCode();
    }
    run.output = readTextFile(outputFile);
    std::remove(outputFile.c_str());
    return run;
}

} // namespace vortan_test
