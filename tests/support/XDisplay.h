#pragma once

// Real windows in tests: child processes with extra environment entries, and a virtual X display
// (Xvfb with matchbox-window-manager; without a window manager JUCE dies with an X error when a
// window opens).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vortan_test
{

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

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

/** Xvfb on a display of its own with the window manager on it, for as long as it lives. */
class VirtualDisplay
{
public:
    static constexpr const char* kServer = "/usr/bin/Xvfb";
    static constexpr const char* kWindowManager = "/usr/bin/matchbox-window-manager";

    /** False when the machine lacks the server or the window manager. */
    static bool available() { return access(kServer, X_OK) == 0 && access(kWindowManager, X_OK) == 0; }

    /** A display number from `base` up that no other server holds (other test runs may have
        theirs open). */
    explicit VirtualDisplay(int base)
    {
        // Another run may take the same free number between the look and the start: then our
        // server ends at once, and the next number is tried.
        int from = base + static_cast<int>(getpid() % 100);
        for (int attempt = 0; attempt < 10 && !started_; ++attempt)
        {
            number_ = freeNumber(from);
            name_ = joined(":", number_);
            server_ = std::make_unique<Child>(
                std::vector<std::string>{kServer, name_, "-screen", "0", "1920x1280x24", "-nolisten", "tcp"},
                std::vector<std::string>{});
            const std::string socket = joined("/tmp/.X11-unix/X", number_);
            for (int i = 0; i < 250 && server_->running() && access(socket.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            started_ = server_->running() && access(socket.c_str(), F_OK) == 0;
            from = number_ + 1;
        }
        if (started_) manager_ = std::make_unique<Child>(std::vector<std::string>{kWindowManager, "-use_titlebar", "no"},
                                                         environment());
    }
    ~VirtualDisplay()
    {
        if (manager_) manager_->signal(SIGTERM);
        if (server_) server_->signal(SIGTERM);
    }

    bool started() const { return started_; }
    const std::string& name() const { return name_; }
    /** The environment entry that sends a child's windows here. */
    std::vector<std::string> environment() const
    {
        std::string entry = "DISPLAY=";
        entry.append(name_);
        return {entry};
    }

private:
    static int freeNumber(int from)
    {
        int n = from;
        while (access(joined("/tmp/.X", n).append("-lock").c_str(), F_OK) == 0 ||
               access(joined("/tmp/.X11-unix/X", n).c_str(), F_OK) == 0)
            ++n;
        return n;
    }
    static std::string joined(const char* text, int number)
    {
        std::string out(text);
        out.append(std::to_string(number));
        return out;
    }

    int number_ = 0;
    std::string name_;
    std::unique_ptr<Child> server_;
    bool started_ = false;
    std::unique_ptr<Child> manager_;
};

} // namespace vortan_test
