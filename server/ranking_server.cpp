/*
 * Takes replays in over HTTP, has a separate worker process play them back, and stores what the
 * playback reached. RankingServer owns the configuration, the HTTP server and Routes, whose
 * handlers run on the pool's threads and share the store, the verification slots and two rate
 * limiters. A submission goes from Submit through the slots and VerifyScratch to the store within
 * one request, so its thread is held until the verdict is known. Reads go straight to the store.
 * Bind has to succeed before Serve, which blocks until Stop.
 */
#include "ranking_server.h"

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <random>

#include "frontend/ranking_names.h"
#include "ranking_page.h"
#include "run_identity.h"
#include "verification_slots.h"
#include "rate_limits.h"

namespace nova::ranking {

using nlohmann::json;

namespace {

// Wall-clock seconds, because these times are stored and compared by other processes and after a
// restart, where a steady clock means nothing.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Has to fit the /replays/ pattern in Install, which takes exactly 64 lower-case hex digits.
std::string ReplayPath(const std::string& hash) { return "/replays/" + hash + ".nrr"; }

// Give it a run read back from the store: one built for AddRun still has place 0.
json RunJson(const RankedRun& run) {
    return json{{"place", run.Place},         {"name", run.Name},
                {"level", LevelName(run.Level)}, {"stage", run.Stage},
                {"stageText", StageText(run.Stage)}, {"score", run.Score},
                {"frames", run.Frames},       {"date", IsoDate(run.SubmittedAt)},
                {"hash", run.Hash},           {"replay", ReplayPath(run.Hash)}};
}

// Why a submission was not ranked: the HTTP status, and the words the player reads.
struct Refusal {
    int Status;
    std::string Message;
};

// The answer to a submission, as JSON, or as one line of text for a client that asks for it
// (the game's --submit).
void Answer(const httplib::Request& req, httplib::Response& res, int status, json body) {
    res.status = status;
    // Plain text goes only to a client that names text/plain and does not mention json; a missing
    // Accept header or a bare wildcard gets JSON.
    const std::string accept = req.get_header_value("Accept");
    if (accept.find("text/plain") != std::string::npos && accept.find("json") == std::string::npos) {
        res.set_content(body.value("message", std::string()) + "\n", "text/plain; charset=utf-8");
    } else {
        res.set_content(body.dump(), "application/json; charset=utf-8");
    }
}

// Refuse also runs from the error and exception handlers, where only the request tells that a
// submission failed, so this must agree with the route in Install.
bool IsSubmission(const httplib::Request& req) { return req.method == "POST" && req.path == "/api/runs"; }

// A submission refused ("not ranked: ..."), or a read that cannot be answered.
void Refuse(const httplib::Request& req, httplib::Response& res, const Refusal& r) {
    if (IsSubmission(req)) {
        Answer(req, res, r.Status, json{{"result", "refused"}, {"message", "not ranked: " + r.Message}});
    } else {
        Answer(req, res, r.Status, json{{"result", "error"}, {"message", r.Message}});
    }
}

std::string ServerName() {
    // The initialiser zeroes the rest of the array and the call is given one byte less, so a host
    // name cut to fit still ends in a zero.
    char host[256] = "?";
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid());
}

std::string NewTicket() {
    // One generator per thread, so handlers draw tickets without a lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    // Sixteen zero-padded hex digits for 64 bits, and the terminator: 255 becomes
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// A run's queue entry in the store for as long as it is in this process's hands.
class QueueEntry {
public:
    // If Enqueue throws, the object was never built and its destructor does not run, so nothing is
    // dequeued.
    QueueEntry(RankingStore& store, QueuedRun run) : store_(store), ticket_(run.Ticket) { store_.Enqueue(run); }
    // Runs on every return from Submit after the entry is made, and when an exception unwinds it.
    // A StoreError has to stop here, since an exception leaving a destructor ends the process.
    ~QueueEntry() {
        try {
            store_.Dequeue(ticket_);
        } catch (const StoreError&) {
            // left for DropQueuedBefore; the answer to the player does not depend on it
        }
    }
    void Verifying() { store_.SetQueueState(ticket_, "verifying"); }

private:
    RankingStore& store_;
    std::string ticket_;
};

}  // namespace

// What the handlers share. It refers to the server's config_ and store and copies neither, so both
// must outlive it, and a later change to config_ is seen here; the limiters, though, copied their
// rates when they were built.
struct RankingServer::Routes {
    Routes(const ServerConfig& c, RankingStore& s)
        : config(c), store(s), slots(c.Workers, c.Waiting), submits(c.SubmitsPerMinute, c.SubmitBurst),
          reads(c.ReadsPerMinute, c.ReadBurst), server(ServerName()) {}

    const ServerConfig& config;
    RankingStore& store;
    VerificationSlots slots;
    // Separate budgets: a client that reads a lot does not use up its submissions.
    RateLimiter submits, reads;
    const std::string server;

    std::string Client(const httplib::Request& req) const {
        if (config.TrustForwardedFor) {
            // The proxy appends the address it saw last; earlier entries are the client's to say.
            const std::string forwarded = req.get_header_value("X-Forwarded-For");
            const auto comma = forwarded.rfind(',');
            // Without a comma the whole header is the one entry. "a, b" gives " b", then "b" once
            // the blanks are gone; a header that is missing or ends in a comma leaves nothing, and
            // the connection's own address is used instead.
            std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
            last.erase(0, last.find_first_not_of(' '));
            // The cut bounds the text that becomes a key in the limiter's map and a field of the
            // queue entry.
            if (!last.empty()) return last.substr(0, 64);
        }
        return req.remote_addr;
    }

    // True means the 429 is already written and the handler must return at once. Each call that
    // passes takes a token from the client's bucket, so a handler calls it once, before any other
    // work.
    bool Limited(RateLimiter& limiter, const httplib::Request& req, httplib::Response& res) {
        int retry = 0;
        if (limiter.Allow(Client(req), retry)) return false;
        res.set_header("Retry-After", std::to_string(retry));
        Refuse(req, res, {429, "too many requests from this address; try again in " + std::to_string(retry) + " s"});
        return true;
    }

    // The checks run from cheap to costly, so a submission with a bad name, size or file never
    // takes a slot. The level comes from the replay and not from the request; stage, score and
    // frames come from the playback.
    void Submit(const httplib::Request& req, httplib::Response& res) {
        if (Limited(submits, req, res)) return;
        const std::string name = req.get_param_value("name");
        if (const std::string problem = RankingNameProblem(name); !problem.empty()) {
            return Refuse(req, res, {400, problem});
        }
        // The constructor has capped MaxBody at MaxReplayBytes, so MaxBody is the bound that
        // decides and the one the message names.
        if (req.body.size() > config.MaxBody || req.body.size() > MaxReplayBytes) {
            return Refuse(req, res, {413, "the replay is larger than " + std::to_string(config.MaxBody) + " bytes"});
        }
        const std::vector<uint8_t> bytes(req.body.begin(), req.body.end());
        const DecodedReplay decoded = DecodeReplay(bytes.data(), bytes.size());
        if (!decoded.Replay) {
            // The decoder reports in words, so the kind of refusal hangs on this phrase in its
            // error text; rewording it there changes the answer here.
            const bool version = decoded.Error.find("format version") != std::string::npos;
            return Refuse(req, res, {422, (version ? "another format version: " : "damaged replay: ") + decoded.Error});
        }
        const ReplayData& replay = *decoded.Replay;
        // So far this is only what the file says of itself; the end is tested again on the
        // playback's result.
        if (replay.End != ReplayEnd::Ranking) {
            return Refuse(req, res, {422, std::string("the game did not reach a ranking end (it ") +
                                              (replay.End == ReplayEnd::Title ? "went back to the title"
                                                                              : "was quit in the middle") +
                                              ")"});
        }
        if (replay.Frames > config.Limits.MaxFrames) {
            return Refuse(req, res, {422, "too long: " + std::to_string(replay.Frames) + " frames, this server plays " +
                                              std::to_string(config.Limits.MaxFrames) + " at most"});
        }
        const std::string hash = ReplayHash(bytes);
        // A replay that is ranked already costs no slot and no playback. Two equal submissions
        // arriving together can both get past this point; AddRun settles which one is added.
        if (const auto known = store.FindRun(hash)) return AlreadyRanked(req, res, *known);

        // Declared before entry, so on return the queue entry is removed first and the turn is
        // destroyed after it.
        VerificationSlots::Turn turn = slots.Enter();
        if (!turn) {
            res.set_header("Retry-After", "30");
            return Refuse(req, res, {503, "too many runs are being verified; try again in a minute"});
        }
        QueueEntry entry(store, QueuedRun{NewTicket(), hash, replay.Start.Difficulty, name, Client(req), Now(),
                                          "waiting", server});
        // Blocks this request's thread for up to WaitSeconds, which the constructor allows for in
        // the size of the pool.
        if (!turn.WaitToRun(std::chrono::seconds(config.WaitSeconds))) {
            res.set_header("Retry-After", "30");
            return Refuse(req, res, {503, "no verifier became free in time; try again later"});
        }
        entry.Verifying();
        const Verification v = VerifyScratch(bytes);
        // Covers a worker that refused the replay, crashed or ran out of time; Problem carries the
        // words for each.
        if (!v.Played) return Refuse(req, res, {422, v.Problem});
        if (v.End != ReplayEnd::Ranking) {
            return Refuse(req, res, {422, "in playback the game did not reach a ranking end (it stopped at stage " +
                                              std::to_string(v.Stage) + ", score " + std::to_string(v.Score) +
                                              ", frame " + std::to_string(v.Frames) + ")"});
        }
        if (v.Score <= 0) return Refuse(req, res, {422, "the game scored no points, which enter no ranking"});

        // Place is left at 0; the store fills it in when the run is read back below.
        RankedRun run{hash, replay.Start.Difficulty, v.Stage, v.Score, v.Frames, name, Now(), 0};
        // False when a run with the same hash got in during the playback, perhaps through another
        // server process. The stored run then stands, under the name it was stored with.
        const bool added = store.AddRun(run, bytes);
        const std::optional<RankedRun> stored = store.FindRun(hash);
        if (!stored) return Refuse(req, res, {503, "the run was verified but could not be stored; send it again"});
        if (!added) return AlreadyRanked(req, res, *stored);
        std::string message = "ranked: " + std::string(LevelName(stored->Level)) + " place " +
                              std::to_string(stored->Place) + ", stage " + StageText(stored->Stage) + ", score " +
                              std::to_string(stored->Score) + ", verified by playing " + std::to_string(v.Frames) +
                              " frames";
        // A difference does not refuse the run. If the file says score 5000 and the playback
        // reaches 4200, then 4200 is ranked, matchesRecording is false and the message mentions
        // the 5000.
        const bool matches = v.Score == replay.Score && v.Stage == replay.Stage && v.Frames == replay.Frames;
        if (!matches) {
            message += " (the file said stage " + StageText(replay.Stage) + ", score " + std::to_string(replay.Score) +
                       "; what the playback reached is ranked)";
        }
        json body = RunJson(*stored);
        body["result"] = "ranked";
        body["message"] = message;
        body["matchesRecording"] = matches;
        std::fprintf(stderr, "novaray-ranking: %s %s: %s\n", Client(req).c_str(), hash.substr(0, 12).c_str(),
                     message.c_str());
        Answer(req, res, 201, body);
    }

    // The worker plays in a folder of its own (mkdtemp: a name nobody could have laid out for it),
    // removed afterwards whatever became of the worker.
    Verification VerifyScratch(const std::vector<uint8_t>& bytes) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "novaray-verify-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern holds
        // the folder's real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            Verification failed;
            failed.Problem = "the server has no room to verify the run just now";
            return failed;
        }
        const std::filesystem::path scratch = pattern;
        const Verification v = VerifyInWorker(config.WorkerProgram, bytes, config.Limits, scratch);
        // This overload reports a file system error through ec and does not throw, so a folder
        // that cannot be removed does not cost a verified run its place.
        std::filesystem::remove_all(scratch, ec);
        return v;
    }

    // Answers 200, as the run is in the ranking. The name shown is the stored one, which may
    // differ from the name just sent.
    void AlreadyRanked(const httplib::Request& req, httplib::Response& res, const RankedRun& run) {
        json body = RunJson(run);
        body["result"] = "already ranked";
        body["message"] = "already ranked: this run is " + std::string(LevelName(run.Level)) + " place " +
                          std::to_string(run.Place) + " as " + run.Name + ", stage " + StageText(run.Stage) +
                          ", score " + std::to_string(run.Score);
        Answer(req, res, 200, body);
    }

    // nullopt means the 400 is already written and the caller has only to return.
    std::optional<int> Top(const httplib::Request& req, httplib::Response& res) {
        if (!req.has_param("top")) return config.DefaultTop;
        const std::string text = req.get_param_value("top");
        int top = 0;
        for (const char c : text) {
            // Testing the bound before each multiplication keeps a long row of digits from
            // overflowing. With MaxTop 100, "10000" has top at 1000 when the fifth digit comes,
            // and the loop stops there.
            if (c < '0' || c > '9' || top > config.MaxTop) {
                top = -1;
                break;
            }
            top = top * 10 + (c - '0');
        }
        // Also catches what the loop lets through: an empty value, 0, and a number that passes the
        // bound with its last digit, such as 101 for a MaxTop of 100.
        if (text.empty() || top < 1 || top > config.MaxTop) {
            Refuse(req, res, {400, "top takes a number from 1 to " + std::to_string(config.MaxTop)});
            return std::nullopt;
        }
        return top;
    }

    json LevelJson(int level, int top) {
        // Starts as an array so that a level without runs is written as [] and not as null.
        json entries = json::array();
        for (const RankedRun& run : store.Top(level, top)) entries.push_back(RunJson(run));
        return json{{"level", LevelName(level)}, {"entries", entries}};
    }

    // The handlers capture this, so the object has to live for as long as requests are answered. A
    // path has to match a pattern as a whole, so hashes reach the store already in their proper
    // form.
    void Install(httplib::Server& http) {
        http.Post("/api/runs", [this](const httplib::Request& req, httplib::Response& res) { Submit(req, res); });
        http.Get("/api/rankings", [this](const httplib::Request& req, httplib::Response& res) {
            if (Limited(reads, req, res)) return;
            const auto top = Top(req, res);
            if (!top) return;
            json levels = json::array();
            for (int level = 0; level < LevelCount; ++level) levels.push_back(LevelJson(level, *top));
            res.set_content(json{{"levels", levels}}.dump(), "application/json; charset=utf-8");
        });
        http.Get(R"(/api/rankings/([A-Za-z0-9]{1,8}))", [this](const httplib::Request& req, httplib::Response& res) {
            if (Limited(reads, req, res)) return;
            // The pattern checks only the shape: "easy" gets this far and is answered 404 with the
            // list of levels.
            const auto level = ParseLevel(req.matches[1].str());
            if (!level) return Refuse(req, res, {404, "there is no such level; the levels are normal, hard, expert"});
            const auto top = Top(req, res);
            if (!top) return;
            res.set_content(LevelJson(*level, *top).dump(), "application/json; charset=utf-8");
        });
        http.Get(R"(/api/runs/([0-9a-f]{64}))", [this](const httplib::Request& req, httplib::Response& res) {
            if (Limited(reads, req, res)) return;
            const auto run = store.FindRun(req.matches[1].str());
            if (!run) return Refuse(req, res, {404, "no run with this hash is ranked"});
            res.set_content(RunJson(*run).dump(), "application/json; charset=utf-8");
        });
        http.Get(R"(/replays/([0-9a-f]{64})\.nrr)", [this](const httplib::Request& req, httplib::Response& res) {
            if (Limited(reads, req, res)) return;
            const auto bytes = store.ReplayBytes(req.matches[1].str());
            if (!bytes) return Refuse(req, res, {404, "no run with this hash is ranked"});
            res.set_header("Cache-Control", "public, max-age=31536000, immutable");  // a hash never changes
            res.set_content(std::string(bytes->begin(), bytes->end()), "application/octet-stream");
        });
        http.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            if (Limited(reads, req, res)) return;
            std::array<std::vector<RankedRun>, LevelCount> levels;
            for (int level = 0; level < LevelCount; ++level) levels[static_cast<std::size_t>(level)] = store.Top(level, config.DefaultTop);
            // Without a WebRoot nothing is mounted at /play, so the page is told that replays
            // cannot be watched there.
            res.set_content(RankingPage(levels, !config.WebRoot.empty()), "text/html; charset=utf-8");
        });
        if (!config.WebRoot.empty()) {
            http.set_mount_point("/play", config.WebRoot.string());
            for (const auto& [ext, type] : std::initializer_list<std::pair<const char*, const char*>>{
                     {"html", "text/html; charset=utf-8"}, {"js", "text/javascript"}, {"css", "text/css"},
                     {"wasm", "application/wasm"}, {"data", "application/octet-stream"}, {"ttf", "font/ttf"},
                     {"txt", "text/plain; charset=utf-8"}}) {
                // The wasm type matters most: browsers compile a module while it streams in only
                // when it is served as application/wasm.
                http.set_file_extension_and_mimetype_mapping(ext, type);
            }
        }

        // Errors httplib answers itself (a body over the cap, a malformed request, no route) get words too.
        http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
            // httplib calls this for the handlers' own refusals too, as their status is 400 or
            // above; a body that is already there has to stay.
            if (!res.body.empty()) return;
            std::string message = "error " + std::to_string(res.status);
            if (res.status == 413) message = "the request body is larger than this server takes";
            if (res.status == 404) message = "there is nothing here";
            if (res.status == 400) message = "the request is malformed";
            Refuse(req, res, {res.status, message});
        });
        // Whatever a handler throws ends here, StoreError included. The cause goes to stderr only,
        // and the client gets general words.
        http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string why = "unknown";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "novaray-ranking: %s %s: %s\n", req.method.c_str(), req.path.c_str(), why.c_str());
            Refuse(req, res, {503, "the ranking cannot be reached just now; nothing was changed"});
        });
    }
};

RankingServer::RankingServer(ServerConfig config, RankingStore& store)
    : config_(std::move(config)), store_(store), http_(std::make_unique<httplib::Server>()),
      routes_(std::make_unique<Routes>(config_, store_)) {
    // Routes refers to config_, so Submit sees this cap although routes_ was built before it.
    config_.MaxBody = std::min(config_.MaxBody, MaxReplayBytes);
    // A submission holds its thread while it waits and while it is verified. The 16 on top leave
    // room for reads and refusals: with the defaults, 2 + 8 + 16 = 26.
    const std::size_t threads = static_cast<std::size_t>(config_.Workers + config_.Waiting) + 16;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(config_.MaxBody);
    http_->set_read_timeout(config_.ReadTimeoutSeconds, 0);
    http_->set_write_timeout(config_.ReadTimeoutSeconds, 0);
    // An open connection holds a pool thread even when idle, so it is let go after 2 seconds
    // without a request, or after 20 requests.
    http_->set_keep_alive_timeout(2);
    http_->set_keep_alive_max_count(20);
    routes_->Install(*http_);
}

// Defined here because the header only declares Routes and httplib::Server, and unique_ptr needs
// the complete types to delete them.
RankingServer::~RankingServer() = default;

bool RankingServer::Bind() {
    if (config_.Port == 0) {
        // Gives the port the system chose, or a negative number on failure, which then stays in
        // port_; BoundPort means something only after Bind returned true.
        port_ = http_->bind_to_any_port(config_.Host);
        return port_ > 0;
    }
    if (!http_->bind_to_port(config_.Host, config_.Port)) return false;
    port_ = config_.Port;
    return true;
}

void RankingServer::Serve() {
    // Other processes may share the store, and their younger entries can still be in progress, so
    // only those more than an hour old go.
    store_.DropQueuedBefore(Now() - 3600);  // what a process that ended abruptly left behind
    http_->listen_after_bind();
}

// Makes listen_after_bind return, and with it Serve, in the thread that called it.
void RankingServer::Stop() { http_->stop(); }

}  // namespace nova::ranking
