// Start-up, memory and processor time of the game against plain X11 programs, measured side by
// side (run-startup.sh gives the starts an Xvfb of their own):
//   - process start to first frame shown (median of several starts, the programs in turn): each
//     program says on stderr when its first picture reached the display, on the monotonic clock
//     read here just before the process is started;
//   - then every program at once, each on an Xvfb of its own started here, so that each X
//     server's processor time is that program's alone: the game at 1x, 2x and 3x, the
//     changed-rows reference (bench/startup/x11_changed_rows.cpp: the game's own frames, only
//     their changed rows put, the true floor), the whole-picture reference
//     (x11_reference.cpp) and, when given, the bare SDL2 window (sdl_floor.cpp). Resident
//     memory and threads on the title; processor time per wall time of each program and of its
//     X server over a stretch on the title and another in play, all threads counted, to the
//     nanosecond. In play a scripted pilot (pilot.h) moves and fires through XTest on every
//     server alike; the changed-rows reference plays the same pilot's game, recorded. All of
//     this in rounds (3 unless told), every program started afresh in each: the figures are the
//     rounds' medians, each ratio the median of the rounds' own. In each round every program
//     runs in several copies at once (4 unless told, each on its own Xvfb): a program's figure
//     in a round is the mean of its copies, since one copy differs from another of the same
//     program by up to a third over a stretch, by where the kernel happened to place it.
// Usage: novaray_startup [--seconds N] [--starts N] [--rounds N] [--copies N] [--opengl] <novaray> <x11_reference>
//        [sdl_floor [x11_changed_rows]]
// Exits 1 when a figure misses its target.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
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
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pilot.h"
#include "support/own_xvfb.h"

namespace {

namespace fs = std::filesystem;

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
    std::vector<std::string> env;   // NAME=value added to the environment
    std::vector<std::string> args;  // after the program's name
    bool isGame = false;
    bool recordsPlay = false;       // the changed-rows reference: SIGUSR1 starts its play
};

// One started program, its output going to a file of its own.
class Running {
public:
    Running(const Program& p, const std::string& log, const std::string& display = {}) : log_(log) {
        std::remove(log.c_str());  // a line left from an earlier start must not count
        std::vector<std::string> env = p.env;
        if (!display.empty()) env.push_back("DISPLAY=" + display);
        std::vector<char*> argv{const_cast<char*>(p.path.c_str())};
        for (const std::string& a : p.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        startMs_ = MonotonicMs();
        pid_ = fork();
        if (pid_ == 0) {
            if (!freopen(log.c_str(), "w", stderr) || !freopen(log.c_str(), "a", stdout)) _exit(126);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            execv(p.path.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Running() { Stop(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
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

// Each program's X server: an Xvfb of the tool's own.
using XServer = nova::testing::OwnXvfb;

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
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    double ns = 0;
    bool any = false;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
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

// CPU/wall of each process over one and the same stretch of time; `during` runs every 20 ms.
std::vector<double> CpuPerWall(const std::vector<pid_t>& pids, double seconds, const std::function<void(double)>& during = {}) {
    std::vector<double> cpu0;
    for (pid_t pid : pids) cpu0.push_back(CpuSeconds(pid));
    const double wall0 = MonotonicMs();
    if (during) {
        while (MonotonicMs() - wall0 < seconds * 1000) {
            during(MonotonicMs());
            SleepMs(20);
        }
    } else {
        SleepMs(seconds * 1000);
    }
    const double wall = (MonotonicMs() - wall0) / 1000;
    std::vector<double> out;
    for (std::size_t i = 0; i < pids.size(); ++i) out.push_back((CpuSeconds(pids[i]) - cpu0[i]) / wall);
    return out;
}

// A request about a window that has gone (a program replaced its window) is not a reason to
// end the measurement, as Xlib's own handler would: it is noted, and the window looked up again.
bool xRequestFailed = false;
int NoteXError(Display*, XErrorEvent*) {
    xRequestFailed = true;
    return 0;
}

// The keyboard of one X server, played through XTest (libXtst, loaded here: xdotool's own
// library, so no development package is needed). The keys go to the one window on the
// server that is viewable, given the focus first; nothing moves the pointer, which would wake
// the game's menu bar.
class Keyboard {
public:
    explicit Keyboard(const std::string& display) {
        dpy_ = XOpenDisplay(display.c_str());
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (xtst_ != nullptr) fake_ = reinterpret_cast<FakeKey>(dlsym(xtst_, "XTestFakeKeyEvent"));
    }
    ~Keyboard() {
        if (dpy_ != nullptr) {
            Set({});
            XCloseDisplay(dpy_);
        }
        if (xtst_ != nullptr) dlclose(xtst_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
    bool Usable() const { return dpy_ != nullptr && fake_ != nullptr; }
    void Focus() {
        if (dpy_ == nullptr) return;
        window_ = 0;
        Window root = DefaultRootWindow(dpy_), parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(dpy_, root, &root, &parent, &children, &n) == 0) return;
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(dpy_, children[i], &a) != 0 && a.map_state == IsViewable) {
                if (fake_ != nullptr) XSetInputFocus(dpy_, children[i], RevertToParent, CurrentTime);
                window_ = children[i];
                width_ = a.width;
                height_ = a.height;
                break;
            }
        }
        if (children != nullptr) XFree(children);
        XSync(dpy_, False);
    }
    // True while the window shows the play screen: the charge gauge's outline is white at both
    // ends. The picture is at a whole scale at the window's bottom left (under the menu bar of
    // the game's window). Two pixels read back: the same small cost on every server.
    bool InPlay() {
        if (dpy_ == nullptr) return false;
        if (xRequestFailed || window_ == 0) {
            xRequestFailed = false;
            Focus();
            if (window_ == 0) return false;
        }
        const int scale = std::max(1, width_ / 480);
        const int top = height_ >= 499 * scale ? height_ - 499 * scale : 0;
        auto white = [&](int x) {
            XImage* pixel = XGetImage(dpy_, window_, x * scale, top + pilot::GaugeMiddleY * scale, 1, 1, AllPlanes, ZPixmap);
            if (pixel == nullptr) return false;
            const bool isWhite = (XGetPixel(pixel, 0, 0) & 0xFFFFFFu) == 0xFFFFFFu;
            XDestroyImage(pixel);
            return isWhite;
        };
        return white(pilot::GaugeLeftX) && white(pilot::GaugeRightX);
    }
    // Presses and releases only what differs from the keys held now.
    void Set(const pilot::Keys& k) {
        if (!Usable() || k == held_) return;
        Key(XK_Left, held_.left, k.left);
        Key(XK_Right, held_.right, k.right);
        Key(XK_z, held_.shot, k.shot);
        held_ = k;
        XFlush(dpy_);
    }
    void Tap(KeySym key) {
        if (!Usable()) return;
        Key(key, false, true);
        XSync(dpy_, False);
        SleepMs(100);  // a press shorter than a pass may fall between two looks
        Key(key, true, false);
        XSync(dpy_, False);
    }

private:
    using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
    void Key(KeySym key, bool was, bool now) {
        if (was == now) return;
        fake_(dpy_, XKeysymToKeycode(dpy_, key), now ? True : False, 0);
    }
    Display* dpy_ = nullptr;
    Window window_ = 0;
    int width_ = 0, height_ = 0;
    void* xtst_ = nullptr;
    FakeKey fake_ = nullptr;
    pilot::Keys held_;
};

// A folder of its own for one game: a copy of the program with the wave files beside it, so
// that games running at once never share (or change) the player's data files.
std::string GameCopy(const std::string& game, const std::string& folder) {
    std::error_code ec;
    fs::create_directories(fs::path(folder) / "d", ec);
    const fs::path copy = fs::path(folder) / "novaray";
    fs::copy_file(game, copy, fs::copy_options::overwrite_existing, ec);
    for (const auto& f : fs::directory_iterator(fs::path(game).parent_path() / "d", ec))
        if (f.path().extension() == ".wav") fs::create_symlink(fs::absolute(f.path()), fs::path(folder) / "d" / f.path().filename(), ec);
    return copy.string();
}

struct Figures {
    double firstFrameMs = 0, rssMb = 0, titleCpu = 0, playCpu = 0, titleServer = 0, playServer = 0;
    double playShare = 0;  // of the pilot's looks in play, those that found the play screen
    int threads = 0;
    bool ok = false;
};

// Every program at once, each on an X server of its own, so that the machine's drift touches
// them alike and each server's time is its program's: on the title, then in play.
void MeasureTogether(const std::vector<const Program*>& programs, double seconds, const std::string& logs,
                     std::vector<Figures*> out) {
    std::vector<std::unique_ptr<XServer>> servers;
    std::vector<std::unique_ptr<Running>> runs;
    std::vector<std::unique_ptr<Keyboard>> keyboards;
    std::vector<pid_t> pids;
    for (const Program* p : programs) {
        servers.push_back(std::make_unique<XServer>());
        if (servers.back()->Name().empty()) {
            std::fprintf(stderr, "startup: an Xvfb of the tool's own could not start\n");
            return;
        }
        runs.push_back(std::make_unique<Running>(*p, logs + "/" + p->name + ".log", servers.back()->Name()));
    }
    XSetErrorHandler(NoteXError);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i]->FirstFrameMs(20000)) {
            std::fprintf(stderr, "startup: %s showed no frame (see %s/%s.log)\n", programs[i]->name.c_str(),
                         logs.c_str(), programs[i]->name.c_str());
            return;
        }
        keyboards.push_back(std::make_unique<Keyboard>(servers[i]->Name()));
    }
    for (const auto& r : runs) pids.push_back(r->Pid());
    for (const auto& s : servers) pids.push_back(s->Pid());
    const std::size_t n = runs.size();
    SleepMs(7000);  // the game's opening lasts about five seconds before the title
    for (std::size_t i = 0; i < n; ++i) {
        out[i]->rssMb = std::atof(StatusField(pids[i], "VmRSS").c_str()) / 1024.0;
        out[i]->threads = std::atoi(StatusField(pids[i], "Threads").c_str());
    }
    const std::vector<double> title = CpuPerWall(pids, seconds);
    for (std::size_t i = 0; i < n; ++i) {
        keyboards[i]->Focus();
        if (programs[i]->isGame) {
            if (!keyboards[i]->Usable()) std::fprintf(stderr, "startup: no XTest: the games cannot be flown\n");
            keyboards[i]->Tap(XK_z);  // START
        }
        if (programs[i]->recordsPlay) kill(pids[i], SIGUSR1);
    }
    SleepMs(500);
    const double playStart = MonotonicMs();
    // Each server is asked whether its window shows play five times a second.
    std::vector<bool> inPlay(n, true);
    std::vector<int> seen(n, 0);
    int looks = 0;
    double lastLook = 0;
    const std::vector<double> play = CpuPerWall(pids, seconds, [&](double now) {
        const bool look = now - lastLook >= 200;
        if (look) {
            lastLook = now;
            ++looks;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (look) {
                inPlay[i] = keyboards[i]->InPlay();
                seen[i] += inPlay[i] ? 1 : 0;
            }
            keyboards[i]->Set(pilot::At(static_cast<uint32_t>(now - playStart), inPlay[i]));
        }
    });
    for (auto& kb : keyboards) kb->Set({});
    for (std::size_t i = 0; i < n; ++i) {
        out[i]->titleCpu = title[i];
        out[i]->playCpu = play[i];
        out[i]->titleServer = title[n + i];
        out[i]->playServer = play[n + i];
        out[i]->playShare = looks > 0 ? static_cast<double>(seen[i]) / looks : 0;
        out[i]->ok = runs[i]->Alive();
    }
    keyboards.clear();
    runs.clear();  // the programs end before their servers
}

// A program's figures in one round: the mean of its copies'; its threads, the most any had.
void MeanOfCopies(const std::vector<Figures>& copies, Figures& into) {
    into.ok = !copies.empty();
    into.threads = 0;
    for (double Figures::*field : {&Figures::rssMb, &Figures::titleCpu, &Figures::playCpu, &Figures::titleServer,
                                   &Figures::playServer, &Figures::playShare}) {
        double sum = 0;
        for (const Figures& f : copies) sum += f.*field;
        into.*field = copies.empty() ? 0 : sum / static_cast<double>(copies.size());
    }
    for (const Figures& f : copies) {
        into.ok = into.ok && f.ok;
        into.threads = std::max(into.threads, f.threads);
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20;
    int starts = 5, rounds = 3, copies = 4;
    bool opengl = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--starts" && i + 1 < argc) starts = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--copies" && i + 1 < argc) copies = std::max(1, std::atoi(argv[++i]));
        else if (a == "--opengl") opengl = true;
        else paths.push_back(a);
    }
    if (paths.size() < 2 || paths.size() > 4) {
        std::fprintf(stderr, "usage: novaray_startup [--seconds N] [--starts N] [--rounds N] [--copies N] [--opengl] <novaray> "
                             "<x11_reference> [sdl_floor [x11_changed_rows]]\n");
        return 2;
    }
    char logs[] = "/tmp/novaray-startup.XXXXXX";
    if (mkdtemp(logs) == nullptr) return 1;
    // The game starts as a player starts it (its sound too, where there is a sound card).
    const std::vector<std::string> gameEnv = {"NOVA_VERBOSE=1"};
    enum { Game1, Reference, Floor, ChangedRows, Game2, Game3, GameGl, Count };
    std::vector<Program> programs(Count);
    std::vector<bool> have(Count, false);
    const std::string logsDir = logs;
    auto game = [&](int at, const char* name, int scale, std::vector<std::string> env) {
        programs[at] = {name, GameCopy(paths[0], logsDir + "/" + name), std::move(env),
                        {"--windowed", "--scale", std::to_string(scale)}, true, false};
        have[at] = true;
    };
    game(Game1, "game-1x", 1, gameEnv);
    game(Game2, "game-2x", 2, gameEnv);
    game(Game3, "game-3x", 3, gameEnv);
    programs[Reference] = {"x11-reference", paths[1], {}, {}, false, false};
    have[Reference] = true;
    if (paths.size() >= 3) {
        programs[Floor] = {"bare-sdl2", paths[2], {}, {}, false, false};
        have[Floor] = true;
    }
    if (paths.size() >= 4) {
        programs[ChangedRows] = {"changed-rows", paths[3], {}, {}, false, true};
        have[ChangedRows] = true;
    }
    if (opengl) {
        std::vector<std::string> env = gameEnv;
        env.push_back("SDL_RENDER_DRIVER=opengl");
        game(GameGl, "game-opengl", 1, env);
    }
    std::vector<Figures> figures(Count);
    // Starts one after the other, the programs in turn, on the display given to the tool.
    std::vector<std::vector<double>> firsts(Count);
    for (int i = 0; i < starts; ++i)
        for (int k : {Game1, Reference, Floor, GameGl}) {
            if (!have[k]) continue;
            Running run(programs[k], logsDir + "/" + programs[k].name + "-start.log");
            if (auto ms = run.FirstFrameMs(20000)) firsts[k].push_back(*ms);
        }
    for (int k = 0; k < Count; ++k) {
        std::sort(firsts[k].begin(), firsts[k].end());
        if (!firsts[k].empty()) figures[k].firstFrameMs = firsts[k][firsts[k].size() / 2];
    }
    // The copies of each program; each game copy has a folder of its own.
    std::vector<std::vector<Program>> copiesOf(Count);
    for (int k = 0; k < Count; ++k) {
        if (!have[k]) continue;
        for (int c = 0; c < copies; ++c) {
            Program p = programs[k];
            if (c > 0) {
                p.name += "-" + std::to_string(c + 1);
                if (p.isGame) p.path = GameCopy(paths[0], logsDir + "/" + p.name);
            }
            copiesOf[k].push_back(std::move(p));
        }
    }
    // The side-by-side figures in rounds, every program started afresh in each: one program
    // beside a copy of itself differs by up to a third over one stretch on a shared machine,
    // and keeps that difference until it is started again.
    std::vector<std::vector<Figures>> round(static_cast<std::size_t>(rounds), figures);
    for (auto& r : round) {
        std::vector<std::vector<Figures>> each(Count, std::vector<Figures>(static_cast<std::size_t>(copies)));
        auto measure = [&](std::initializer_list<int> ks) {
            std::vector<const Program*> together;
            std::vector<Figures*> into;
            for (int k : ks) {
                if (!have[k]) continue;
                for (int c = 0; c < copies; ++c) {
                    together.push_back(&copiesOf[k][static_cast<std::size_t>(c)]);
                    into.push_back(&each[k][static_cast<std::size_t>(c)]);
                }
            }
            MeasureTogether(together, seconds, logsDir, into);
            for (int k : ks)
                if (have[k]) MeanOfCopies(each[k], r[k]);
        };
        measure({Game1, Game2, Game3, ChangedRows, Reference, Floor});
        // The OpenGL variant on its own afterwards, so that its driver's threads weigh on no other.
        if (opengl) measure({GameGl});
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    for (int k = 0; k < Count; ++k) {
        Figures& f = figures[k];
        f.ok = true;
        std::vector<double> threads;
        for (const auto& r : round) {
            f.ok = f.ok && r[k].ok;
            threads.push_back(r[k].threads);
        }
        f.threads = static_cast<int>(median(threads));
        for (double Figures::*field : {&Figures::rssMb, &Figures::titleCpu, &Figures::playCpu, &Figures::titleServer,
                                       &Figures::playServer, &Figures::playShare}) {
            std::vector<double> v;
            for (const auto& r : round) v.push_back(r[k].*field);
            f.*field = median(v);
        }
    }

    std::printf("side by side, each program on an Xvfb of its own; %d starts each (median) on DISPLAY=%s; "
                "%.0f s on the title and %.0f s in play, the pilot flying; %d rounds (medians) of %d copies "
                "of each program (means)\n\n",
                starts, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "?", seconds, seconds, rounds, copies);
    std::vector<int> columns;
    for (int k : {Game1, Game2, Game3, ChangedRows, Reference, Floor, GameGl})
        if (have[k]) columns.push_back(k);
    std::printf("%-36s", "figure");
    for (int k : columns) std::printf(" %13s", programs[k].name.c_str());
    std::printf("\n");
    auto line = [&](const char* name, double Figures::*field, const char* fmt) {
        std::printf("%-36s", name);
        for (int k : columns) {
            std::printf(" ");
            std::printf(fmt, figures[k].*field);
        }
        std::printf("\n");
    };
    line("process start to first frame, ms", &Figures::firstFrameMs, "%13.1f");
    line("resident memory on the title, MB", &Figures::rssMb, "%13.1f");
    std::printf("%-36s", "threads on the title");
    for (int k : columns) std::printf(" %13d", figures[k].threads);
    std::printf("\n");
    line("CPU/wall on the title", &Figures::titleCpu, "%13.4f");
    line("its X server's CPU/wall, title", &Figures::titleServer, "%13.4f");
    line("CPU/wall in play", &Figures::playCpu, "%13.4f");
    line("its X server's CPU/wall, play", &Figures::playServer, "%13.4f");
    line("share of the pilot's looks in play", &Figures::playShare, "%13.2f");

    bool met = true;
    for (int k : columns) met = met && figures[k].ok;
    std::printf("\n%-58s %8s %8s %-6s %s\n", "ratio", "figure", "target", "", "rounds");
    // Each ratio is the median of the rounds' own ratios (the two programs of a ratio ran at
    // the same time in a round); the rounds' ratios follow it.
    auto ratio = [&](const std::string& name, int a, int b, double Figures::*field, double target) {
        std::vector<double> each;
        for (const auto& r : round) each.push_back(r[b].*field > 0 ? r[a].*field / (r[b].*field) : 0);
        if (field == &Figures::firstFrameMs) each.resize(1);  // measured once, not in rounds
        const double m = median(each);
        const bool meets = target <= 0 || (m > 0 && m <= target);
        met = met && meets;
        std::string rounds;
        for (double e : each) rounds += (rounds.empty() ? "" : " ") + std::to_string(e).substr(0, 4);
        std::printf("%-58s %8.2f ", name.c_str(), m);
        if (target > 0) std::printf("%7.1fx %-6s", target, meets ? "" : "MISSED");
        else std::printf("%8s %-6s", "-", "");
        std::printf(" %s\n", each.size() > 1 ? rounds.c_str() : "");
    };
    for (auto [k, label] : {std::pair{Game2, "2x"}, std::pair{Game3, "3x"}}) {
        ratio(std::string("game ") + label + " / game 1x, CPU on the title", k, Game1, &Figures::titleCpu, 1.5);
        ratio(std::string("game ") + label + " / game 1x, CPU in play", k, Game1, &Figures::playCpu, 1.5);
    }
    if (have[ChangedRows]) {
        ratio("game 1x / changed rows, CPU on the title", Game1, ChangedRows, &Figures::titleCpu, 2.0);
        ratio("game 1x / changed rows, CPU in play", Game1, ChangedRows, &Figures::playCpu, 2.0);
        ratio("game 1x / changed rows, X server's CPU on the title", Game1, ChangedRows, &Figures::titleServer, 1.5);
        ratio("game 1x / changed rows, X server's CPU in play", Game1, ChangedRows, &Figures::playServer, 1.5);
    }
    if (have[Floor]) ratio("game 1x / bare SDL2 window, resident memory on the title", Game1, Floor, &Figures::rssMb, 1.5);
    ratio("game 1x / x11 reference, process start to first frame", Game1, Reference, &Figures::firstFrameMs, 2.0);
    ratio("game 1x / x11 reference, resident memory on the title", Game1, Reference, &Figures::rssMb, 0);
    ratio("game 1x / x11 reference, CPU on the title", Game1, Reference, &Figures::titleCpu, 0);
    ratio("game 1x / x11 reference, CPU in play", Game1, Reference, &Figures::playCpu, 0);
    std::printf("%s (program output in %s)\n", met ? "all figures meet their targets" : "SOME FIGURES MISS THEIR TARGETS",
                logs);
    return met ? 0 : 1;
}
