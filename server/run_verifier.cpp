#include "run_verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/headless/headless_platform.h"
#include "replay/replay_player.h"

extern char** environ;

namespace nova::ranking {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceIsOurs = false;  // the sanitizer reserves terabytes of shadow memory
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSpaceIsOurs = false;
#else
constexpr bool AddressSpaceIsOurs = true;
#endif
#else
constexpr bool AddressSpaceIsOurs = true;
#endif

void Limit(pid_t pid, int resource, rlim_t soft, rlim_t hard) {
    const rlimit lim{soft, hard};
    prlimit(pid, static_cast<__rlimit_resource>(resource), &lim, nullptr);
}

// Processor time, files and core dumps. The server sets these on the worker it started (which
// then waits for its replay), so a verifier started through a wrapper is held by them too; the
// worker sets them again on itself, with its memory, before it reads a byte of the replay.
// (Memory only there: a wrapper or the loader may still be mapping its libraries.)
void LimitProcess(pid_t pid, const VerifierLimits& limits) {
    // Processor time: at the soft limit SIGXCPU ends the worker; a second later SIGKILL.
    const auto cpu = static_cast<rlim_t>(limits.CpuSeconds);
    Limit(pid, RLIMIT_CPU, cpu, cpu + 1);
    Limit(pid, RLIMIT_FSIZE, 16u << 20, 16u << 20);  // a font cache at most; the playback writes no file
    Limit(pid, RLIMIT_CORE, 0, 0);
}

void LimitThisProcess(const VerifierLimits& limits) {
    LimitProcess(0, limits);
    const auto memory = static_cast<rlim_t>(limits.MemoryMiB) << 20;
    if (AddressSpaceIsOurs) Limit(0, RLIMIT_AS, memory, memory);
    // Nothing inherited but the two pipes and stderr: no listening socket, no database file.
    syscall(SYS_close_range, 3u, ~0u, 0u);
}

std::string Line(const Verification& v) {
    std::ostringstream s;
    s << "played " << static_cast<int>(v.End) << ' ' << v.Stage << ' ' << v.Score << ' ' << v.Frames << '\n';
    return s.str();
}

Verification ParseLine(const std::string& line) {
    Verification v;
    std::istringstream s(line);
    std::string word;
    int end = -1;
    s >> word;
    if (word == "played" && (s >> end >> v.Stage >> v.Score >> v.Frames) && end >= 0 && end <= 2) {
        v.Played = true;
        v.End = static_cast<ReplayEnd>(end);
        return v;
    }
    if (word == "refused") {
        std::getline(s >> std::ws, v.Problem);
        if (!v.Problem.empty()) return v;
    }
    v.Problem = "the verifier gave no answer";
    return v;
}

}  // namespace

bool MemoryLimitApplies() { return AddressSpaceIsOurs; }

int RunVerifierWorker(const VerifierLimits& limits, const std::filesystem::path& folder) {
    LimitThisProcess(limits);
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read(0, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > MaxReplayBytes) {
            std::printf("refused the replay is larger than %zu bytes\n", MaxReplayBytes);
            return 1;
        }
    }
    const DecodedReplay decoded = DecodeReplay(bytes.data(), bytes.size());
    if (!decoded.Replay) {
        std::printf("refused %s\n", decoded.Error.c_str());
        return 1;
    }
    if (decoded.Replay->Frames > limits.MaxFrames) {
        std::printf("refused the replay has %u frames, more than the %u this server plays\n", decoded.Replay->Frames,
                    limits.MaxFrames);
        return 1;
    }
    ReplayOutcome out;
    try {
        HeadlessPlatform platform(folder);
        platform.KeepLastFrame = false;
        out = PlayReplay(platform, *decoded.Replay);
    } catch (const std::bad_alloc&) {
        std::printf("refused the replay needs more than %lld MiB of memory to verify\n",
                    static_cast<long long>(limits.MemoryMiB));
        return 1;
    }
    Verification v;
    v.Played = true;
    v.End = out.End;
    v.Stage = out.Stage;
    v.Score = out.Score;
    v.Frames = out.Frames;
    std::fputs(Line(v).c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

Verification VerifyInWorker(const std::filesystem::path& program, const std::vector<uint8_t>& bytes,
                            const VerifierLimits& limits, const std::filesystem::path& scratch) {
    // A worker that stops reading its replay must not end this process with SIGPIPE.
    static const bool pipeSignalIgnored = [] { return signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)pipeSignalIgnored;
    Verification failed;
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return failed.Problem = "the server cannot start a verifier", failed;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]), close(toChild[1]);
        return failed.Problem = "the server cannot start a verifier", failed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const std::string cpu = std::to_string(limits.CpuSeconds), mem = std::to_string(limits.MemoryMiB),
                      frames = std::to_string(limits.MaxFrames), prog = program.string(), folder = scratch.string();
    const char* argv[] = {prog.c_str(), "verify-worker", "--cpu-seconds", cpu.c_str(), "--memory-mib", mem.c_str(),
                          "--max-frames", frames.c_str(), "--folder", folder.c_str(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, prog.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (spawned == 0) LimitProcess(pid, limits);  // before it is given a byte to read
    if (spawned != 0) {
        close(toChild[1]), close(fromChild[0]);
        return failed.Problem = "the server cannot start a verifier", failed;
    }

    // Feed the bytes and gather the answer together, until the line is in or time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.WallSeconds);
    std::size_t sent = 0;
    int in = toChild[1];
    fcntl(in, F_SETFL, O_NONBLOCK);
    std::string answer;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {in, POLLOUT, 0}};
        const int n = poll(fds, in >= 0 ? 2 : 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (n < 0 && errno != EINTR) break;
        if (in >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = write(in, bytes.data() + sent, std::min<std::size_t>(bytes.size() - sent, 65536));
            if (w > 0) sent += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN && errno != EINTR) sent = bytes.size();  // the worker stopped reading
            if (sent == bytes.size()) close(in), in = -1;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[512];
            const ssize_t r = read(fromChild[0], buf, sizeof buf);
            if (r <= 0) break;  // the worker is done (or gone)
            if (answer.size() < 4096) answer.append(buf, static_cast<std::size_t>(r));
        }
    }
    if (in >= 0) close(in);
    close(fromChild[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut) {
        failed.Problem = "the replay took longer than " + std::to_string(limits.WallSeconds) + " seconds to verify";
        return failed;
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL) {
            failed.Problem = "the replay took more than " + std::to_string(limits.CpuSeconds) +
                             " seconds of processor time to verify";
        } else {
            failed.Problem = std::string("the verifier failed on this replay (") + strsignal(sig) + ")";
        }
        return failed;
    }
    Verification v = ParseLine(answer.substr(0, answer.find('\n')));
    if (!v.Played && answer.empty() && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        v.Problem = "the verifier failed on this replay (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    return v;
}

}  // namespace nova::ranking
