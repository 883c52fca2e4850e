// Start-up, memory and processor time of the game against the plain X11 reference program,
// measured side by side on one X display (run-startup.sh gives it an Xvfb of its own):
//   - process start to first frame shown (median of several starts): each program says on
//     stderr when its first picture reached the display, on the monotonic clock read here just
//     before the process is started;
//   - resident memory and threads on the title (the reference: once it is running);
//   - processor time per wall time over a stretch on the title and another in play (Z sent to
//     the game's window with xdotool), all threads counted, to the nanosecond.
// The starts take turns, game and reference; for memory and processor time the two run at the
// same time, in windows that do not overlap, over the same stretches of time.
// Usage: novaray_startup [--seconds N] [--starts N] [--opengl] <novaray> <x11_reference> [sdl_floor]
// With sdl_floor (bench/startup/sdl_floor.cpp), a bare SDL2 window doing the reference's work is
// measured too, beside a run of the reference of its own: the floor of the game's libraries.
// Exits 1 when a figure misses its target.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void SleepMs(double ms) {
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(static_cast<long long>(ms * 1e6) % 1'000'000'000)};
    nanosleep(&t, nullptr);
}

struct Program {
    std::string name, path;
    std::vector<std::string> env;  // NAME=value added to the environment
    bool isGame = false;
};

// One started program, its output going to a file of its own.
class Running {
public:
    Running(const Program& p, const std::string& log) : log_(log) {
        std::remove(log.c_str());  // a line left from an earlier start must not count
        startMs_ = MonotonicMs();
        pid_ = fork();
        if (pid_ == 0) {
            if (!freopen(log.c_str(), "w", stderr) || !freopen(log.c_str(), "a", stdout)) _exit(126);
            for (const std::string& e : p.env) putenv(const_cast<char*>(e.c_str()));
            execl(p.path.c_str(), p.path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Running() { Stop(); }
    pid_t Pid() const { return pid_; }
    bool Alive() const { return pid_ > 0 && kill(pid_, 0) == 0 && !reaped_; }
    void Stop() {
        if (pid_ <= 0 || reaped_) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) SleepMs(20);
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        reaped_ = true;
    }
    // Milliseconds from just before the start to the first frame shown, or nothing in time.
    std::optional<double> FirstFrameMs(double timeoutMs) const {
        const double until = MonotonicMs() + timeoutMs;
        while (MonotonicMs() < until) {
            std::ifstream in(log_);
            for (std::string line; std::getline(in, line);) {
                const auto at = line.find("first frame shown at ");
                if (at != std::string::npos) return std::atof(line.c_str() + at + 21) - startMs_;
            }
            if (kill(pid_, 0) != 0) return std::nullopt;
            SleepMs(2);
        }
        return std::nullopt;
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    double startMs_ = 0;
    bool reaped_ = false;
};

std::string StatusField(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
    return {};
}

// Processor seconds of every live thread of the process so far, to the nanosecond where the
// kernel keeps scheduler figures (the clock ticks of /proc/<pid>/stat are 10 ms each, a tenth
// of the reference's whole time on the title).
double CpuSeconds(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    double ns = 0;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long onCpu = 0;
        if (in >> onCpu) {
            ns += static_cast<double>(onCpu);
            any = true;
        }
    }
    if (any) return ns * 1e-9;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU/wall of each process over one and the same stretch of time.
std::vector<double> CpuPerWall(const std::vector<pid_t>& pids, double seconds) {
    std::vector<double> cpu0;
    for (pid_t pid : pids) cpu0.push_back(CpuSeconds(pid));
    const double wall0 = MonotonicMs();
    SleepMs(seconds * 1000);
    const double wall = (MonotonicMs() - wall0) / 1000;
    std::vector<double> out;
    for (std::size_t i = 0; i < pids.size(); ++i) out.push_back((CpuSeconds(pids[i]) - cpu0[i]) / wall);
    return out;
}

bool PressZ(pid_t pid) {
    const std::string find = "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null | head -n 1";
    FILE* out = popen(find.c_str(), "r");
    if (out == nullptr) return false;
    char window[64] = {};
    const bool found = std::fgets(window, sizeof window, out) != nullptr;
    pclose(out);
    if (!found) return false;
    window[std::strcspn(window, "\n")] = 0;
    const std::string press = std::string("xdotool windowfocus ") + window +
                              " 2>/dev/null; xdotool keydown z; sleep 0.1; xdotool keyup z";
    return std::system(press.c_str()) == 0;
}

struct Figures {
    double firstFrameMs = 0, rssMb = 0, titleCpu = 0, playCpu = 0;
    int threads = 0;
    bool ok = false;
};

// The median time to the first frame over `starts` starts; 0 when no start showed one.
double FirstFrameMs(const Program& p, int starts, const std::string& logs) {
    std::vector<double> firsts;
    for (int i = 0; i < starts; ++i) {
        Running run(p, logs + "/" + p.name + "-start.log");
        if (auto ms = run.FirstFrameMs(20000)) firsts.push_back(*ms);
    }
    if (firsts.empty()) {
        std::fprintf(stderr, "startup: %s never showed a frame (see %s/%s-start.log)\n", p.name.c_str(),
                     logs.c_str(), p.name.c_str());
        return 0;
    }
    std::sort(firsts.begin(), firsts.end());
    return firsts[firsts.size() / 2];
}

// Memory, threads and processor time of programs running at the same time, so that the
// machine's drift touches them alike: on the title, then (Z pressed in each game) in play.
void MeasureTogether(const std::vector<const Program*>& programs, double seconds, const std::string& logs,
                     std::vector<Figures*> out) {
    std::vector<std::unique_ptr<Running>> runs;
    std::vector<pid_t> pids;
    for (const Program* p : programs) runs.push_back(std::make_unique<Running>(*p, logs + "/" + p->name + ".log"));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i]->FirstFrameMs(20000)) return;
        pids.push_back(runs[i]->Pid());
    }
    SleepMs(7000);  // the game's opening lasts about five seconds before the title
    for (std::size_t i = 0; i < runs.size(); ++i) {
        out[i]->rssMb = std::atof(StatusField(pids[i], "VmRSS").c_str()) / 1024.0;
        out[i]->threads = std::atoi(StatusField(pids[i], "Threads").c_str());
    }
    const std::vector<double> title = CpuPerWall(pids, seconds);
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (programs[i]->isGame && !PressZ(pids[i])) std::fprintf(stderr, "startup: could not press Z in the game's window\n");
    SleepMs(500);
    const std::vector<double> play = CpuPerWall(pids, seconds);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        out[i]->titleCpu = title[i];
        out[i]->playCpu = play[i];
        out[i]->ok = out[i]->firstFrameMs > 0 && runs[i]->Alive();
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20;
    int starts = 5;
    bool opengl = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--starts" && i + 1 < argc) starts = std::max(1, std::atoi(argv[++i]));
        else if (a == "--opengl") opengl = true;
        else paths.push_back(a);
    }
    if (paths.size() != 2 && paths.size() != 3) {
        std::fprintf(stderr,
                     "usage: novaray_startup [--seconds N] [--starts N] [--opengl] <novaray> <x11_reference> [sdl_floor]\n");
        return 2;
    }
    const bool floor = paths.size() == 3;
    char logs[] = "/tmp/novaray-startup.XXXXXX";
    if (mkdtemp(logs) == nullptr) return 1;
    // The game starts as a player starts it (its sound too, where there is a sound card).
    const std::vector<std::string> gameEnv = {"NOVA_VERBOSE=1"};
    std::vector<Program> programs = {{"game", paths[0], gameEnv, true}, {"reference", paths[1], {}, false}};
    if (floor) programs.push_back({"bare-sdl2", paths[2], {}, false});
    const std::size_t floorAt = floor ? 2 : 0, openglAt = programs.size();
    if (opengl) {
        std::vector<std::string> env = gameEnv;
        env.push_back("SDL_RENDER_DRIVER=opengl");
        programs.push_back({"game-opengl", paths[0], env, true});
    }
    std::vector<Figures> figures(programs.size());
    // Starts one after the other, game and reference in turn.
    std::vector<std::vector<double>> firsts(programs.size());
    for (int i = 0; i < starts; ++i)
        for (std::size_t k = 0; k < programs.size(); ++k)
            if (double ms = FirstFrameMs(programs[k], 1, logs); ms > 0) firsts[k].push_back(ms);
    for (std::size_t k = 0; k < programs.size(); ++k) {
        std::sort(firsts[k].begin(), firsts[k].end());
        if (!firsts[k].empty()) figures[k].firstFrameMs = firsts[k][firsts[k].size() / 2];
    }
    // The game and the reference run together; the OpenGL variant on its own afterwards, so that
    // its driver's threads do not weigh on the other two.
    MeasureTogether({&programs[0], &programs[1]}, seconds, logs, {&figures[0], &figures[1]});
    // The bare SDL2 window beside a second run of the reference, never beside the game: each
    // paints and puts its picture through the same caches, and a third program would weigh on
    // the game's figures.
    Figures refBesideFloor = figures[1];
    if (floor)
        MeasureTogether({&programs[floorAt], &programs[1]}, seconds, logs, {&figures[floorAt], &refBesideFloor});
    if (opengl) MeasureTogether({&programs[openglAt]}, seconds, logs, {&figures[openglAt]});
    const Figures& game = figures[0];
    const Figures& ref = figures[1];  // beside the game

    std::printf("side by side on DISPLAY=%s; %d starts each (median), %.0f s on the title and in play\n",
                std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "?", starts, seconds);
    std::printf("%-34s %10s %10s %8s %8s %6s", "figure", "game", "reference", "ratio", "target", "");
    if (floor) std::printf(" %10s %8s", "bare-sdl2", "ratio");
    if (opengl) std::printf(" %12s", "game-opengl");
    std::printf("\n");
    bool met = game.ok && ref.ok;
    const Figures bare = floor ? figures[floorAt] : Figures{};
    auto row = [&](const char* name, double g, double r, double target, double b, double br, double gl,
                   const char* fmt) {
        const double ratio = r > 0 ? g / r : 0;
        const bool meets = target <= 0 || (r > 0 && ratio <= target);
        met = met && meets;
        std::printf("%-34s ", name);
        std::printf(fmt, g);
        std::printf(" ");
        std::printf(fmt, r);
        if (target > 0) std::printf(" %8.2f %7.1fx %6s", ratio, target, meets ? "" : "MISSED");
        else std::printf(" %8.2f %8s %6s", ratio, "-", "");
        if (floor) {
            std::printf(" ");
            std::printf(fmt, b);
            std::printf(" %8.2f", br > 0 ? b / br : 0);
        }
        if (opengl) { std::printf(" "); std::printf(fmt, gl); }
        std::printf("\n");
    };
    const Figures gl = opengl ? figures[openglAt] : Figures{};
    const Figures& br = refBesideFloor;
    row("process start to first frame, ms", game.firstFrameMs, ref.firstFrameMs, 2.0, bare.firstFrameMs,
        ref.firstFrameMs, gl.firstFrameMs, "%10.1f");
    row("resident memory on the title, MB", game.rssMb, ref.rssMb, 2.5, bare.rssMb, br.rssMb, gl.rssMb, "%10.1f");
    row("threads on the title", game.threads, ref.threads, 0, bare.threads, br.threads, gl.threads, "%10.0f");
    row("CPU/wall on the title", game.titleCpu, ref.titleCpu, 1.5, bare.titleCpu, br.titleCpu, gl.titleCpu,
        "%10.4f");
    row("CPU/wall in play", game.playCpu, ref.playCpu, 1.5, bare.playCpu, br.playCpu, gl.playCpu, "%10.4f");
    std::printf("%s (program output in %s)\n", met ? "all figures meet their targets" : "SOME FIGURES MISS THEIR TARGETS",
                logs);
    return met ? 0 : 1;
}
