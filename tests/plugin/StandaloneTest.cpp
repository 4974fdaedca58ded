// The standalone program under Xvfb with a window manager: it opens its window without any
// audio device, a second start ends at once, and quitting writes its settings file.

#include "PluginTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace zorv::vortan
{
namespace
{

/** A child process started with extra environment entries. */
class Child
{
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment)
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
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0)
            {
                dup2(devNull, 1);
                dup2(devNull, 2);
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

juce::String run(const juce::StringArray& command)
{
    juce::ChildProcess p;
    if (!p.start(command)) return {};
    return p.readAllProcessOutput();
}

TEST(Standalone, OpensItsWindowRunsAloneAndWritesItsSettingsOnQuit)
{
    const char* xvfb = "/usr/bin/Xvfb";
    const char* wm = "/usr/bin/matchbox-window-manager";
    if (!juce::File(xvfb).existsAsFile() || !juce::File(wm).existsAsFile() ||
        !juce::File("/usr/bin/xwininfo").existsAsFile())
        GTEST_SKIP() << "needs xvfb, matchbox-window-manager and x11-utils";

    const int number = 70 + static_cast<int>(getpid() % 100);
    const std::string display = (":" + juce::String(number)).toStdString();
    Child server({xvfb, display, "-screen", "0", "1920x1280x24", "-nolisten", "tcp"}, {});
    const juce::File socket("/tmp/.X11-unix/X" + juce::String(number));
    for (int i = 0; i < 250 && !socket.exists(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(socket.exists()) << "Xvfb did not start";
    const std::vector<std::string> env = {("DISPLAY=" + juce::String(display)).toStdString()};
    Child manager({wm, "-use_titlebar", "no"}, env);

    const juce::File settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                    .getChildFile("ZORV/VORTAN/standalone.settings");
    settings.deleteFile();
    Child first({VORTAN_STANDALONE_EXE}, env);
    bool shown = false;
    for (int i = 0; i < 300 && !shown && first.running(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shown =
            run({"/usr/bin/xwininfo", "-display", display.c_str(), "-root", "-tree"}).contains("\"Vortan\"");
    }
    ASSERT_TRUE(shown) << "the window did not open";

    Child second({VORTAN_STANDALONE_EXE}, env);
    EXPECT_TRUE(second.wait(10000)) << "a second start ends at once";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(first.running());

    first.signal(SIGINT);
    EXPECT_TRUE(first.wait(15000));
    ASSERT_TRUE(settings.existsAsFile());
    const juce::String text = settings.loadFileAsString();
    EXPECT_TRUE(text.contains("windowX")) << text;
    EXPECT_TRUE(text.contains("shouldMuteInput")) << text;
    manager.signal(SIGTERM);
    server.signal(SIGTERM);
}

} // namespace
} // namespace zorv::vortan
