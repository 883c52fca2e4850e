// The ranking in one SQLite file. One connection, used by one thread at a time; several
// processes may share the file (WAL journal, a busy wait instead of an error).
#include <sqlite3.h>

#include <mutex>

#include "ranking_store.h"
#include "store_schema.h"

namespace nova::ranking {

namespace {

// A prepared statement, finalised when it goes; every value goes in through a bound parameter.
class Statement {
public:
    // The -1 makes SQLite read `sql` up to its terminating zero. A failed prepare leaves stmt_
    // null, so throwing here, where the destructor won't run, leaks nothing.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
    }
    Statement(sqlite3* db, const std::string& sql) : Statement(db, sql.c_str()) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT has SQLite copy the text, so the caller's string may go before Step.
        // Parameters count from 1, while the columns read below count from 0.
        Check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int i, int64_t value) {
        Check(sqlite3_bind_int64(stmt_, i, value));
        return *this;
    }
    Statement& Bind(int i, const std::vector<uint8_t>& blob) {
        Check(sqlite3_bind_blob64(stmt_, i, blob.data(), blob.size(), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row to read.
    bool Step() {
        // An INSERT, UPDATE or DELETE without returned rows runs whole in one step and gives
        // false, so writers ignore the result; failures, including a wait for another process that
        // ran out, throw.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail("step");
        return false;
    }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        // The text is fetched before its byte count, because the fetch may convert the value and
        // change its length. A NULL column reads as an empty string.
        const auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::vector<uint8_t> Blob(int col) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(stmt_, col)) : std::vector<uint8_t>();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail("bind");
    }
    [[noreturn]] void Fail(const char* what) {
        // The message belongs to the connection's latest call, so it must be read before anything
        // else uses db_.
        throw StoreError(std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Columns are read by position and must stay in the order of RunColumns. Place is counted at read
// time: scores 900, 700, 700 on one level give places 1, 2 and 3, the lower id first among equals.
RankedRun ReadRun(Statement& s) {
    RankedRun run;
    run.Hash = s.Text(0);
    run.Level = static_cast<int>(s.Int(1));
    run.Stage = static_cast<int>(s.Int(2));
    run.Score = static_cast<int>(s.Int(3));
    run.Frames = s.Int(4);
    run.Name = s.Text(5);
    run.SubmittedAt = s.Int(6);
    run.Place = static_cast<int>(s.Int(7));
    return run;
}

// The positions here follow QueueColumns, which Enqueue also binds by; a change to one needs all
// three changed.
QueuedRun ReadQueued(Statement& s) {
    return QueuedRun{s.Text(0), s.Text(1), static_cast<int>(s.Int(2)), s.Text(3), s.Text(4), s.Int(5), s.Text(6), s.Text(7)};
}

// Each public operation holds mutex_ throughout. Its Statement is declared after the lock and so
// is finalised before the lock is released.
class SqliteStore : public RankingStore {
public:
    explicit SqliteStore(const std::string& path) {
        // NOMUTEX turns off SQLite's own locking of the connection, which leaves mutex_ as the
        // only thing keeping threads apart.
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and must be
            // closed; the text is copied first because closing frees it.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open the SQLite file " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);  // ms: another process's write finishes first
        Exec("PRAGMA journal_mode = WAL");
        // Under WAL, NORMAL doesn't sync at every commit: a power cut may lose the last commits
        // but doesn't corrupt the file.
        Exec("PRAGMA synchronous = NORMAL");
        // AUTOINCREMENT never hands out a deleted run's id again, so a later run always has a
        // higher id and stays below earlier ones of equal score.
        Exec(StoreSchema("INTEGER PRIMARY KEY AUTOINCREMENT", "BLOB").c_str());
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    bool AddRun(const RankedRun& run, const std::vector<uint8_t>& replay) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "INSERT INTO runs (hash, level, stage, score, frames, name, submitted_at, replay) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (hash) DO NOTHING");
        s.Bind(1, run.Hash).Bind(2, int64_t{run.Level}).Bind(3, int64_t{run.Stage}).Bind(4, int64_t{run.Score});
        s.Bind(5, run.Frames).Bind(6, run.Name).Bind(7, run.SubmittedAt).Bind(8, replay);
        s.Step();
        // A hash already stored, on whatever level, inserts nothing and gives 0 changes, so the
        // first run stays as it was. The count belongs to the connection, hence it is read while
        // still under the lock.
        return sqlite3_changes(db_) == 1;
    }

    std::optional<RankedRun> FindRun(const std::string& hash) override {
        std::lock_guard lock(mutex_);
        // The table needs the alias r, since RunColumns names its columns and its place subquery
        // through it.
        Statement s(db_, (std::string("SELECT ") + RunColumns + " FROM runs r WHERE r.hash = ?1").c_str());
        s.Bind(1, hash);
        if (!s.Step()) return std::nullopt;
        return ReadRun(s);
    }

    std::vector<RankedRun> Top(int level, int count) override {
        std::lock_guard lock(mutex_);
        // This order is the one the place subquery counts by, so the rows come out as places 1, 2,
        // 3 and on. The index runs_by_place has the same order and spares a sort.
        Statement s(db_, (std::string("SELECT ") + RunColumns +
                          " FROM runs r WHERE r.level = ?1 ORDER BY r.score DESC, r.id ASC LIMIT ?2")
                             .c_str());
        s.Bind(1, int64_t{level}).Bind(2, int64_t{count});
        std::vector<RankedRun> runs;
        while (s.Step()) runs.push_back(ReadRun(s));
        return runs;
    }

    std::optional<std::vector<uint8_t>> ReplayBytes(const std::string& hash) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT replay FROM runs WHERE hash = ?1");
        s.Bind(1, hash);
        if (!s.Step()) return std::nullopt;
        return s.Blob(0);
    }

    // Places aren't stored, so the runs below move up without any update. Gives false when no run
    // has this hash.
    bool RemoveRun(const std::string& hash) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "DELETE FROM runs WHERE hash = ?1");
        s.Bind(1, hash);
        s.Step();
        return sqlite3_changes(db_) > 0;
    }

    void Enqueue(const QueuedRun& q) override {
        std::lock_guard lock(mutex_);
        // A ticket already queued breaks the primary key and throws, unlike a repeated hash in
        // AddRun; the same hash may wait under several tickets.
        Statement s(db_,
                    std::string("INSERT INTO queue (") + QueueColumns + ") "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        s.Bind(1, q.Ticket).Bind(2, q.Hash).Bind(3, int64_t{q.Level}).Bind(4, q.Name).Bind(5, q.Client);
        s.Bind(6, q.ReceivedAt).Bind(7, q.State).Bind(8, q.Server);
        s.Step();
    }
    void SetQueueState(const std::string& ticket, const std::string& state) override {
        std::lock_guard lock(mutex_);
        // An unknown ticket matches no row and passes silently, as it does in Dequeue.
        Statement s(db_, "UPDATE queue SET state = ?2 WHERE ticket = ?1");
        s.Bind(1, ticket).Bind(2, state);
        s.Step();
    }
    void Dequeue(const std::string& ticket) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "DELETE FROM queue WHERE ticket = ?1");
        s.Bind(1, ticket);
        s.Step();
    }
    std::vector<QueuedRun> Queue() override {
        std::lock_guard lock(mutex_);
        // The ticket settles equal arrival times, so the order is the same at every read.
        Statement s(db_,
                    std::string("SELECT ") + QueueColumns + " FROM queue "
                    "ORDER BY received_at, ticket");
        std::vector<QueuedRun> out;
        while (s.Step()) out.push_back(ReadQueued(s));
        return out;
    }
    void DropQueuedBefore(int64_t before) override {
        std::lock_guard lock(mutex_);
        // Strictly earlier, whatever the state: with `before` at 100, an entry received at 99 goes
        // and one at 100 stays.
        Statement s(db_, "DELETE FROM queue WHERE received_at < ?1");
        s.Bind(1, before);
        s.Step();
    }

private:
    // Runs every statement in `sql`, which the schema's several CREATEs need, as a Statement would
    // prepare just the first. The error text is SQLite's allocation, so it is copied and then
    // freed before the throw.
    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throw StoreError("SQLite: " + why);
        }
    }

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<RankingStore> OpenSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

bool IsPostgresAddress(const std::string& where) {
    // rfind from position 0 tests for a prefix only. The key=value form is known by its keys
    // anywhere in the text: "host=db dbname=ranking" is Postgres, "ranking.db" is not.
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0 ||
           where.find("dbname=") != std::string::npos || where.find("host=") != std::string::npos;
}

std::unique_ptr<RankingStore> OpenRankingStore(const std::string& where) {
    // Whatever isn't recognised as a Postgres address is taken as a file path, and SQLite creates
    // that file if it is missing.
    return IsPostgresAddress(where) ? OpenPostgresStore(where) : OpenSqliteStore(where);
}

}  // namespace nova::ranking
