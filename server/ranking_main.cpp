// novaray-ranking: the world ranking server of NOVA RAY, and its operator's commands.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ranking_server.h"
#include "run_identity.h"

namespace {

using namespace nova::ranking;

// Goes to standard output for --help and to standard error after a usage mistake. The defaults and
// limits in it are plain text, so a change to Arguments, ServerConfig or the ranges in Parse has
// to be repeated here.
constexpr const char* Usage = R"(Usage: novaray-ranking [serve] [OPTION]...   answer requests
       novaray-ranking list LEVEL [--top N]      print a level's ranking
       novaray-ranking remove HASH               take a run out of the ranking
       novaray-ranking queue                     print the runs waiting or being verified
The world ranking of NOVA RAY: a run is ranked only when its replay plays back to its score.

  --database WHERE     an SQLite file (default ranking.sqlite), or a PostgreSQL address
                       (postgresql://user@host/db, or a libpq "host=... dbname=..." string)
  --listen HOST:PORT   where to answer (default 127.0.0.1:8484; port 0: the system picks one)
  --workers N          runs verified at once (default 2)
  --waiting N          runs that may wait for a verifier; more are refused (default 8)
  --cpu-seconds N      processor time one verification may take (default 30)
  --wall-seconds N     wall-clock time one verification may take (default 60)
  --memory-mib N       memory one verifier may use (default 768)
  --max-frames N       the longest game verified, in frames (default 200000)
  --max-body BYTES     the largest request body (default and at most 8388608)
  --submits-per-minute N, --submit-burst N   per client (default 6 and 10)
  --reads-per-minute N, --read-burst N       per client (default 600 and 200)
  --read-timeout N     seconds a client may stay silent in a request (default 5)
  --behind-proxy       take the client's address from the proxy's X-Forwarded-For
  --verifier PROGRAM   started as "PROGRAM verify-worker ..." to verify a run (default: this
                       program); a wrapper may add a sandbox of its own and exec this program
  --web-root DIR       serve the browser version from DIR at /play/, so ranked runs can be watched
  --help               print this help
)";

// The server that the signal thread in Serve() should stop. Atomic because that thread reads it
// while the main thread sets and clears it; null means there is nothing to stop.
std::atomic<RankingServer*> running{nullptr};

// Accepts plain decimal digits only: a sign, a space or an empty text is refused, while "0080"
// gives 80. On failure out keeps its old value.
bool ParseNumber(const std::string& text, long long lo, long long hi, long long& out) {
    // Eighteen digits stay below the largest long long (about 9.2e18), so the sum below cannot
    // overflow before the range is checked.
    if (text.empty() || text.size() > 18) return false;
    long long n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

// What the command line asked for. When Error is not empty the other fields may be half filled,
// and main uses none of them.
struct Arguments {
    std::string Command = "serve";
    std::vector<std::string> Words;  // what follows the command
    std::string Database = "ranking.sqlite";
    ServerConfig Config;
    std::filesystem::path Folder;  // verify-worker
    int Top = 10;
    std::string Error;
};

Arguments Parse(int argc, char** argv) {
    Arguments a;
    int i = 1;
    // Only the first argument can name the command. In "--top 5 list" the command stays "serve"
    // and "list" lands in Words, which main then refuses.
    if (i < argc && argv[i][0] != '-') a.Command = argv[i++];
    auto value = [&](const std::string& name) -> std::string {
        if (i + 1 >= argc) {
            a.Error = name + " needs a value";
            return {};
        }
        // Moving i past the value keeps the loop from reading it as an option. The next argument
        // is taken whatever it looks like, even with a leading dash.
        return argv[++i];
    };
    auto number = [&](const std::string& name, long long lo, long long hi) -> long long {
        long long n = 0;
        const std::string v = value(name);
        // A missing value has already set Error, and that message must not be replaced by the one
        // about the range. The 0 returned after a failure is stored by the caller but never used,
        // since main stops on Error.
        if (a.Error.empty() && !ParseNumber(v, lo, hi, n)) {
            a.Error = name + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        }
        return n;
    };
    ServerConfig& c = a.Config;
    // The first error ends the loop, so it is the one reported. An option given twice keeps its
    // last value.
    for (; i < argc && a.Error.empty(); ++i) {
        const std::string arg = argv[i];
        // Parsing goes on after --help, so a mistake later on the line is still reported instead
        // of the help.
        if (arg == "--help" || arg == "-h") a.Command = "help";
        else if (arg == "--database") a.Database = value(arg);
        else if (arg == "--listen") {
            const std::string v = value(arg);
            // The last colon divides host and port, so "::1:8484" gives host "::1" and port 8484.
            // Refused are a text without a colon, ":8484" with no host, and "localhost:" with no
            // port.
            const auto colon = v.rfind(':');
            long long port = 0;
            if (colon == std::string::npos || colon == 0 || !ParseNumber(v.substr(colon + 1), 0, 65535, port)) {
                // An error set by value() for a missing argument stays as it is.
                if (a.Error.empty()) a.Error = "--listen takes HOST:PORT, e.g. 127.0.0.1:8484";
            } else {
                c.Host = v.substr(0, colon);
                c.Port = static_cast<int>(port);
            }
        }
        else if (arg == "--workers") c.Workers = static_cast<int>(number(arg, 1, 256));
        else if (arg == "--waiting") c.Waiting = static_cast<int>(number(arg, 0, 1024));
        else if (arg == "--cpu-seconds") c.Limits.CpuSeconds = static_cast<int>(number(arg, 1, 3600));
        else if (arg == "--wall-seconds") c.Limits.WallSeconds = static_cast<int>(number(arg, 1, 7200));
        else if (arg == "--memory-mib") c.Limits.MemoryMiB = number(arg, 8, 65536);
        else if (arg == "--max-frames") c.Limits.MaxFrames = static_cast<uint32_t>(number(arg, 1, nova::MaxReplayFrames));
        else if (arg == "--max-body") c.MaxBody = static_cast<std::size_t>(number(arg, 1024, nova::MaxReplayBytes));
        else if (arg == "--submits-per-minute") c.SubmitsPerMinute = static_cast<double>(number(arg, 1, 1000000));
        else if (arg == "--submit-burst") c.SubmitBurst = static_cast<double>(number(arg, 1, 1000000));
        else if (arg == "--reads-per-minute") c.ReadsPerMinute = static_cast<double>(number(arg, 1, 100000000));
        else if (arg == "--read-burst") c.ReadBurst = static_cast<double>(number(arg, 1, 1000000));
        else if (arg == "--read-timeout") c.ReadTimeoutSeconds = static_cast<int>(number(arg, 1, 600));
        else if (arg == "--behind-proxy") c.TrustForwardedFor = true;
        else if (arg == "--web-root") c.WebRoot = value(arg);
        else if (arg == "--verifier") c.WorkerProgram = value(arg);
        else if (arg == "--top") a.Top = static_cast<int>(number(arg, 1, 1000));
        else if (arg == "--folder") a.Folder = value(arg);
        else if (!arg.empty() && arg[0] == '-') a.Error = "unknown option '" + arg + "'";
        else a.Words.push_back(arg);
    }
    return a;
}

std::filesystem::path ThisProgram(const char* argv0) {
    std::error_code ec;
    // The link names the running executable itself, also when it was found through PATH and
    // argv[0] is a bare name. Without /proc, argv[0] has to do.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(argv0) : self;
}

// Runs until a signal stops the server. It returns 1 when the store cannot be opened or the
// address cannot be bound, and 0 after an ordinary stop.
int Serve(const Arguments& a, const char* argv0) {
    std::unique_ptr<RankingStore> store;
    try {
        store = OpenRankingStore(a.Database);
    } catch (const StoreError& e) {
        std::cerr << "novaray-ranking: " << e.what() << "\n";
        return 1;
    }
    ServerConfig config = a.Config;
    if (config.WorkerProgram.empty()) config.WorkerProgram = ThisProgram(argv0);
    // The server uses the store by reference; declared after it, the server is destroyed first.
    RankingServer server(config, *store);
    if (!server.Bind()) {
        std::cerr << "novaray-ranking: cannot listen on " << config.Host << ":" << config.Port << "\n";
        return 1;
    }
    // SIGINT and SIGTERM stop the server from a thread of its own, after the requests in hand.
    sigset_t stops;
    // Blocked before the thread below starts, because a new thread inherits the mask. Left
    // unblocked, either signal would end the process at once instead of waiting for sigwait.
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);
    running = &server;
    // The set is captured by copy because the thread may outlive this function. It is detached
    // since it may sit in sigwait for good, where a join would hang. Stop runs in an ordinary
    // thread, free of the limits on signal handlers.
    std::thread([stops] {
        int sig = 0;
        sigwait(&stops, &sig);
        if (RankingServer* s = running.load()) s->Stop();
    }).detach();
    // BoundPort gives the real port when 0 was asked for. A PostgreSQL address may contain a
    // password, so only the kind of database is printed. The endl flushes, so a program reading
    // the output sees the line immediately.
    std::cout << "novaray-ranking: listening on http://" << config.Host << ":" << server.BoundPort() << "/ ("
              << (IsPostgresAddress(a.Database) ? "PostgreSQL" : "SQLite " + a.Database) << ")" << std::endl;
    server.Serve();
    running = nullptr;
    return 0;
}

// Handles list, remove and queue directly on the database, without a running server. It returns 2
// for wrong arguments, and 1 for a store error or a hash that is not ranked. The store opens
// first, so a database error comes before a complaint about arguments.
int Operate(const Arguments& a) {
    try {
        const auto store = OpenRankingStore(a.Database);
        if (a.Command == "list") {
            const auto level = a.Words.empty() ? std::optional<int>() : ParseLevel(a.Words[0]);
            // Tests whether a level was found, not its value: level 0 is a valid one. A missing
            // word and an unknown name end here alike.
            if (!level) {
                std::cerr << "novaray-ranking: list takes a level: normal, hard or expert\n";
                return 2;
            }
            for (const RankedRun& r : store->Top(*level, a.Top)) {
                std::printf("%4d  %-7s  stage %-3s  %5d  %s  %s\n", r.Place, r.Name.c_str(), StageText(r.Stage).c_str(),
                            r.Score, IsoDate(r.SubmittedAt).c_str(), r.Hash.c_str());
            }
            return 0;
        }
        if (a.Command == "remove") {
            if (a.Words.size() != 1 || !IsReplayHash(a.Words[0])) {
                std::cerr << "novaray-ranking: remove takes the run's hash (64 hex digits, from list)\n";
                return 2;
            }
            // Removing the same hash twice gives exit status 0 the first time and 1 the second.
            if (!store->RemoveRun(a.Words[0])) {
                std::cerr << "novaray-ranking: no run with this hash is ranked\n";
                return 1;
            }
            std::printf("removed %s\n", a.Words[0].c_str());
            return 0;
        }
        // queue
        const auto queue = store->Queue();
        if (queue.empty()) std::printf("the queue is empty\n");
        for (const QueuedRun& q : queue) {
            std::printf("%s  %-9s  %-6s  %-7s  %s  from %s  on %s  %s\n", q.Ticket.c_str(), q.State.c_str(),
                        LevelName(q.Level), q.Name.c_str(), IsoDate(q.ReceivedAt).c_str(), q.Client.c_str(),
                        q.Server.c_str(), q.Hash.c_str());
        }
        return 0;
    } catch (const StoreError& e) {
        std::cerr << "novaray-ranking: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

// The order of the checks matters: errors come before everything, then help, then the worker,
// which must start without opening the database. Only after these is a command that uses the store
// run.
int main(int argc, char** argv) {
    const Arguments a = Parse(argc, argv);
    if (!a.Error.empty()) {
        std::cerr << "novaray-ranking: " << a.Error << "\n\n" << Usage;
        return 2;
    }
    if (a.Command == "help") {
        std::cout << Usage;
        return 0;
    }
    // The server starts its verifier with this command; it gets just the limits and the folder,
    // and its result is the exit status.
    if (a.Command == "verify-worker") return RunVerifierWorker(a.Config.Limits, a.Folder);
    // The other commands deal with their words themselves; serve takes none, so a stray one is
    // refused before anything starts.
    if (!a.Words.empty() && a.Command == "serve") {
        std::cerr << "novaray-ranking: unexpected argument '" << a.Words[0] << "'\n\n" << Usage;
        return 2;
    }
    if (a.Command == "serve") return Serve(a, argv[0]);
    if (a.Command == "list" || a.Command == "remove" || a.Command == "queue") return Operate(a);
    std::cerr << "novaray-ranking: unknown command '" << a.Command << "'\n\n" << Usage;
    return 2;
}
