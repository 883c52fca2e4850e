#pragma once
// A real novaray-ranking process on a loopback port the system picks, with a ranking of its own
// (a fresh SQLite file, or the PostgreSQL database named by NOVA_RANKING_TEST_DATABASE, which the
// PostgreSQL test script sets), and HTTP clients to talk to it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files.h"
#include "replay/replay_format.h"

extern char** environ;

namespace nova::testing {

inline const std::filesystem::path CommittedReplays = std::filesystem::path(NOVA_SOURCE_DIR) / "tests" / "replays";

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    return ReadFileCapped(file, MaxReplayBytes + 1).value_or(std::vector<uint8_t>{});
}

inline std::string AsBody(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The same game with another recording time: other bytes, so another run to the ranking.
inline std::vector<uint8_t> Twin(const std::vector<uint8_t>& bytes, int64_t recordedAt) {
    DecodedReplay d = DecodeReplay(bytes.data(), bytes.size());
    d.Replay->RecordedAt = recordedAt;
    return EncodeReplay(*d.Replay);
}

// Runs `argv` and returns what it printed on stdout, and its exit status.
struct Ran {
    std::string Out;
    int Status = -1;
};
inline Ran RunProgram(std::vector<std::string> argv) {
    std::string command;
    for (const auto& a : argv) command += "'" + a + "' ";
    Ran ran;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return ran;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) ran.Out.append(buf, n);
    const int status = pclose(p);
    ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// The database the tests use: PostgreSQL when the script gave one, else an SQLite file in `dir`.
inline std::string TestDatabase(const std::filesystem::path& dir) {
    if (const char* pg = std::getenv("NOVA_RANKING_TEST_DATABASE"); pg && *pg) return pg;
    return (dir / "ranking.sqlite").string();
}
inline bool OnPostgres() {
    const char* pg = std::getenv("NOVA_RANKING_TEST_DATABASE");
    return pg && *pg;
}

class RankingProcess {
public:
    // `database` empty: a fresh one of the tests' kind. PostgreSQL's tables are emptied first.
    explicit RankingProcess(std::vector<std::string> options = {}, std::string database = {}) {
        dir_ = std::filesystem::temp_directory_path() /
               ("novaray-ranking-test-" + std::to_string(getpid()) + "-" + std::to_string(++Count()));
        std::filesystem::create_directories(dir_);
        fresh_ = database.empty();
        database_ = fresh_ ? TestDatabase(dir_) : database;
        // The tests send more than a player would: the rate limits are raised, unless a test sets them.
        std::vector<std::string> args = {NOVA_RANKING_PROGRAM, "serve", "--listen", "127.0.0.1:0", "--database", database_,
                                         "--submits-per-minute", "100000", "--submit-burst", "100000"};
        args.insert(args.end(), options.begin(), options.end());
        Start(args);
    }
    ~RankingProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_) std::fclose(out_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    RankingProcess(const RankingProcess&) = delete;
    RankingProcess& operator=(const RankingProcess&) = delete;

    int Port() const { return port_; }
    const std::string& Database() const { return database_; }
    const std::filesystem::path& Folder() const { return dir_; }

    httplib::Client Client(int timeoutSeconds = 120) const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(timeoutSeconds, 0);
        c.set_connection_timeout(5, 0);
        return c;
    }

    // POST a run: the answer's status and its JSON (null when the body is not JSON).
    struct Answer {
        int Status = 0;
        nlohmann::json Body;
        std::string Message() const { return Body.is_object() ? Body.value("message", std::string()) : std::string(); }
    };
    Answer Submit(const std::vector<uint8_t>& bytes, const std::string& name) const {
        auto c = Client();
        const auto res = c.Post(("/api/runs?name=" + httplib::detail::encode_query_param(name)).c_str(), AsBody(bytes),
                                "application/octet-stream");
        return Parse(res);
    }
    Answer Get(const std::string& path) const {
        auto c = Client();
        return Parse(c.Get(path.c_str()));
    }

    // An operator command on the same database.
    Ran Operate(std::vector<std::string> words) const {
        std::vector<std::string> argv = {NOVA_RANKING_PROGRAM};
        argv.insert(argv.end(), words.begin(), words.end());
        argv.push_back("--database");
        argv.push_back(database_);
        return RunProgram(argv);
    }

private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    static Answer Parse(const httplib::Result& res) {
        Answer a;
        if (!res) return a;
        a.Status = res->status;
        a.Body = nlohmann::json::parse(res->body, nullptr, false);
        return a;
    }

    void Start(const std::vector<std::string>& args) {
        if (OnPostgres() && fresh_) {
            // Each test starts from an empty ranking.
            RunProgram({"psql", "-q", database_, "-c",
                        "SET client_min_messages TO warning; DROP TABLE IF EXISTS runs, queue;"});
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
        char line[512] = {};
        ASSERT_NE(std::fgets(line, sizeof line, out_), nullptr) << "the server printed nothing";
        const std::string text = line;
        const auto at = text.find("127.0.0.1:");
        ASSERT_NE(at, std::string::npos) << text;
        port_ = std::atoi(text.c_str() + at + 10);
        ASSERT_GT(port_, 0) << text;
    }

    std::filesystem::path dir_;
    std::string database_;
    bool fresh_ = true;
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int port_ = 0;
};

}  // namespace nova::testing
