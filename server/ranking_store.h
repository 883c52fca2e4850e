#pragma once
// Where the world ranking is kept: every verified run with its replay's bytes, and the runs
// waiting to be verified. One interface, two homes: an SQLite file (one process, or a few on
// one machine) and a PostgreSQL database that several server processes share. A server process
// keeps nothing of its own that another would need.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nova::ranking {

// The store could not be reached or refused a statement; what was stored before stays.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RankedRun {
    std::string Hash;  // SHA-256 of the replay's bytes, 64 hex digits: the run's identity
    int Level = 0;     // the difficulty played: 0 NORMAL, 1 HARD, 2 EXPERT
    int Stage = 0;     // reached in playback; 6 the game completed
    int Score = 0;     // reached in playback
    int64_t Frames = 0;
    std::string Name;         // UTF-8, checked against the name grid
    int64_t SubmittedAt = 0;  // seconds since 1970-01-01 UTC
    int Place = 0;            // 1 the best of its level; filled when read back
};

// A run received and not yet answered: waiting for a verifier, or being verified.
struct QueuedRun {
    std::string Ticket;  // unique while it is queued
    std::string Hash;
    int Level = 0;
    std::string Name;
    std::string Client;
    int64_t ReceivedAt = 0;
    std::string State;   // "waiting" or "verifying"
    std::string Server;  // the process that holds it, host and process id
};

class RankingStore {
public:
    virtual ~RankingStore() = default;

    // Adds the run and its replay unless a run with the same hash is there already; true when
    // this call added it. Two processes adding the same run at once add it once.
    virtual bool AddRun(const RankedRun& run, const std::vector<uint8_t>& replay) = 0;
    // The run with its place, if it is ranked.
    virtual std::optional<RankedRun> FindRun(const std::string& hash) = 0;
    // The best `count` runs of a level, best first; an equal score keeps the earlier run above.
    virtual std::vector<RankedRun> Top(int level, int count) = 0;
    virtual std::optional<std::vector<uint8_t>> ReplayBytes(const std::string& hash) = 0;
    // True when there was such a run.
    virtual bool RemoveRun(const std::string& hash) = 0;

    // The queue, kept here so that the operator sees every server process's runs.
    virtual void Enqueue(const QueuedRun& run) = 0;
    virtual void SetQueueState(const std::string& ticket, const std::string& state) = 0;
    virtual void Dequeue(const std::string& ticket) = 0;
    virtual std::vector<QueuedRun> Queue() = 0;
    // Forgets what a process left behind when it ended abruptly: entries older than `before`.
    virtual void DropQueuedBefore(int64_t before) = 0;
};

// "postgresql://..." or "postgres://..." (or a libpq "key=value" string that names a dbname or
// host) opens PostgreSQL; anything else is the path of an SQLite file, made when missing.
// Throws StoreError when the database cannot be opened or its tables cannot be made.
std::unique_ptr<RankingStore> OpenRankingStore(const std::string& where);

bool IsPostgresAddress(const std::string& where);
std::unique_ptr<RankingStore> OpenSqliteStore(const std::string& path);
std::unique_ptr<RankingStore> OpenPostgresStore(const std::string& conninfo);  // throws without libpq

}  // namespace nova::ranking
