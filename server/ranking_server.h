#pragma once
// The world ranking over HTTP: runs are submitted as replays and ranked only when they play
// back, the rankings are read as JSON or as a page, and every ranked replay can be fetched.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "ranking_store.h"
#include "run_verifier.h"

namespace httplib {
class Server;
}

namespace nova::ranking {

struct ServerConfig {
    std::string Host = "127.0.0.1";
    int Port = 8484;                      // 0: the system chooses one
    std::filesystem::path WorkerProgram;  // this program, started again as the verifier
    VerifierLimits Limits;
    int Workers = 2;                      // verifications at once
    int Waiting = 8;                      // submissions that may wait for a verifier
    int WaitSeconds = 120;                // how long one waits at most before it is refused
    std::size_t MaxBody = 8u << 20;       // bytes of a request body; never above a replay's limit
    double SubmitsPerMinute = 6, SubmitBurst = 10;  // per client
    double ReadsPerMinute = 600, ReadBurst = 200;   // per client
    int ReadTimeoutSeconds = 5;           // a client that sends nothing for this long is dropped
    bool TrustForwardedFor = false;       // behind a reverse proxy: the client is its X-Forwarded-For
    std::filesystem::path WebRoot;        // the browser build, served at /play/ when given
    int DefaultTop = 10, MaxTop = 100;
};

class RankingServer {
public:
    RankingServer(ServerConfig config, RankingStore& store);
    ~RankingServer();

    // Binds the address; false when it cannot. BoundPort() then says which port it took.
    bool Bind();
    int BoundPort() const { return port_; }
    // Answers requests until Stop() is called from another thread (or a signal handler's thread).
    void Serve();
    void Stop();

private:
    struct Routes;
    ServerConfig config_;
    RankingStore& store_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<Routes> routes_;
    int port_ = 0;
};

}  // namespace nova::ranking
