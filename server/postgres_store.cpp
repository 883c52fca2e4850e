// The ranking in a PostgreSQL database that several server processes share. Each process
// keeps a few connections; every value goes to the server as a parameter of its statement.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "ranking_store.h"
#include "store_schema.h"

namespace nova::ranking {

namespace {

// Connections one process opens at the start and keeps, so at most four of its statements run at
// once; a fifth caller waits in Lease.
constexpr int PoolSize = 4;

// Owns one PGresult and clears it when it goes out of scope, also when Run throws on a bad status.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    // The source is left with null, for which PQclear does nothing, so a result handed out of Run
    // is cleared once.
    Result(Result&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int Rows() const { return PQntuples(r_); }
    std::string Text(int row, int col) const { return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col))); }
    int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
    // PQcmdTuples gives the count as text, and an empty string for a command that has no count;
    // that reads as 0.
    int Changed() const {
        const char* n = PQcmdTuples(r_);
        return n && *n ? std::atoi(n) : 0;
    }
    PGresult* get() const { return r_; }

private:
    PGresult* r_;
};

// One parameter of a statement: text, or raw bytes.
struct Param {
    // The constructors are implicit so that a braced list of mixed values becomes the vector Run
    // takes. Numbers travel as decimal text: 42 goes out as "42".
    Param(std::string text) : value(std::move(text)) {}
    Param(int64_t n) : value(std::to_string(n)) {}
    Param(int n) : value(std::to_string(n)) {}
    // Marked binary, so a zero byte inside a replay does not end the value.
    Param(const std::vector<uint8_t>& bytes) : value(bytes.begin(), bytes.end()), binary(true) {}
    std::string value;
    bool binary = false;
};

// Each ranking method takes one Lease, runs one statement and copies the rows out before the
// connection goes back. None calls another while it holds a Lease: with all connections held that
// way, the threads would wait for each other.
class PostgresStore : public RankingStore {
public:
    explicit PostgresStore(const std::string& conninfo) : conninfo_(conninfo) {
        // When Connect throws here the destructor does not run, as the object was never finished;
        // Connect itself closes the connections opened so far.
        for (int i = 0; i < PoolSize; ++i) idle_.push_back(Connect());
        try {
            // Declared inside the try, so when the catch runs this connection is back in idle_ and
            // is closed with the others.
            Lease c(*this);
            // Two processes starting together make the tables once.
            Run(c.conn, "BEGIN", {});
            // The lock lasts until COMMIT: a second process waits here and goes on once the first
            // one's tables are committed. That works only while every process uses the same key.
            Run(c.conn, "SELECT pg_advisory_xact_lock(7262001)", {});
            // LOCAL ends this message level with the transaction. Several statements in one string
            // need Exec, since PQexecParams accepts only one.
            Exec(c.conn, ("SET LOCAL client_min_messages TO warning;" + StoreSchema("BIGSERIAL PRIMARY KEY", "BYTEA")).c_str());
            Run(c.conn, "COMMIT", {});
        } catch (...) {
            for (PGconn* open : idle_) PQfinish(open);
            throw;
        }
    }
    ~PostgresStore() override {
        // Only idle connections are closed, so no Lease may still be out when the store is
        // destroyed.
        for (PGconn* c : idle_) PQfinish(c);
    }

    bool AddRun(const RankedRun& run, const std::vector<uint8_t>& replay) override {
        Lease c(*this);
        // A hash already ranked inserts nothing and reports 0 changed rows, so the caller gets
        // false, not an error, even when two processes add the same run together.
        const Result r = Run(c.conn,
                             "INSERT INTO runs (hash, level, stage, score, frames, name, submitted_at, replay) "
                             "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (hash) DO NOTHING",
                             {run.Hash, run.Level, run.Stage, run.Score, run.Frames, run.Name, run.SubmittedAt, replay});
        return r.Changed() == 1;
    }

    std::optional<RankedRun> FindRun(const std::string& hash) override {
        Lease c(*this);
        const Result r = Run(c.conn, std::string("SELECT ") + RunColumns + " FROM runs r WHERE r.hash = $1", {hash});
        if (r.Rows() == 0) return std::nullopt;
        return ReadRun(r, 0);
    }

    std::vector<RankedRun> Top(int level, int count) override {
        Lease c(*this);
        // Equal scores are ordered by id, lower first: 900 (id 7), 950 (id 9) and 900 (id 3) come
        // out as ids 9, 3, 7.
        const Result r = Run(c.conn, std::string("SELECT ") + RunColumns +
                                         " FROM runs r WHERE r.level = $1 ORDER BY r.score DESC, r.id ASC LIMIT $2",
                             {level, count});
        std::vector<RankedRun> runs;
        for (int i = 0; i < r.Rows(); ++i) runs.push_back(ReadRun(r, i));
        return runs;
    }

    std::optional<std::vector<uint8_t>> ReplayBytes(const std::string& hash) override {
        Lease c(*this);
        // In text form a bytea column arrives as an escaped string; the binary form gives the raw
        // bytes, whose end is known only from PQgetlength.
        const Result r = Run(c.conn, "SELECT replay FROM runs WHERE hash = $1", {hash}, /*binaryResult=*/true);
        if (r.Rows() == 0) return std::nullopt;
        const auto* p = reinterpret_cast<const uint8_t*>(PQgetvalue(r.get(), 0, 0));
        return std::vector<uint8_t>(p, p + PQgetlength(r.get(), 0, 0));
    }

    bool RemoveRun(const std::string& hash) override {
        Lease c(*this);
        return Run(c.conn, "DELETE FROM runs WHERE hash = $1", {hash}).Changed() > 0;
    }

    void Enqueue(const QueuedRun& q) override {
        Lease c(*this);
        // QueueColumns, the values here and the field order in Queue() must stay in step, or
        // values land in the wrong fields.
        Run(c.conn,
            std::string("INSERT INTO queue (") + QueueColumns + ") "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            {q.Ticket, q.Hash, q.Level, q.Name, q.Client, q.ReceivedAt, q.State, q.Server});
    }
    void SetQueueState(const std::string& ticket, const std::string& state) override {
        Lease c(*this);
        Run(c.conn, "UPDATE queue SET state = $2 WHERE ticket = $1", {ticket, state});
    }
    void Dequeue(const std::string& ticket) override {
        Lease c(*this);
        Run(c.conn, "DELETE FROM queue WHERE ticket = $1", {ticket});
    }
    std::vector<QueuedRun> Queue() override {
        Lease c(*this);
        const Result r = Run(c.conn,
                             std::string("SELECT ") + QueueColumns + " FROM queue "
                             "ORDER BY received_at, ticket",
                             {});
        std::vector<QueuedRun> out;
        for (int i = 0; i < r.Rows(); ++i) {
            out.push_back(QueuedRun{r.Text(i, 0), r.Text(i, 1), static_cast<int>(r.Int(i, 2)), r.Text(i, 3),
                                    r.Text(i, 4), r.Int(i, 5), r.Text(i, 6), r.Text(i, 7)});
        }
        return out;
    }
    void DropQueuedBefore(int64_t before) override {
        Lease c(*this);
        // An entry received exactly at the given time stays.
        Run(c.conn, "DELETE FROM queue WHERE received_at < $1", {before});
    }

private:
    // A connection taken from the pool for one statement, given back (or mended) after it.
    struct Lease {
        explicit Lease(PostgresStore& s) : store(s) {
            std::unique_lock lock(s.mutex_);
            s.free_.wait(lock, [&] { return !s.idle_.empty(); });
            conn = s.idle_.back();
            s.idle_.pop_back();
        }
        ~Lease() {
            // Done before taking the mutex, since a reconnect can take seconds and would hold up
            // the other threads. The failed statement is not repeated; its StoreError still
            // reaches the caller.
            if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);  // the next user finds it working again
            {
                std::lock_guard lock(store.mutex_);
                store.idle_.push_back(conn);
            }
            store.free_.notify_one();
        }
        PostgresStore& store;
        PGconn* conn;
    };

    PGconn* Connect() {
        PGconn* c = PQconnectdb(conninfo_.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            // Copied first, because PQfinish frees the message along with the connection.
            const std::string why = PQerrorMessage(c);
            PQfinish(c);
            for (PGconn* open : idle_) PQfinish(open);
            idle_.clear();
            throw StoreError("cannot reach PostgreSQL: " + why);
        }
        return c;
    }

    static void Exec(PGconn* c, const char* sql) {
        // PQexec returns the result of the last statement in the string, so that one must not
        // return rows.
        const Result r(PQexec(c, sql));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(c));
    }

    static Result Run(PGconn* c, const std::string& sql, const std::vector<Param>& params, bool binaryResult = false) {
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            // These point into the strings of params, which outlive the call below. No types are
            // passed there, so the server infers each from where the parameter stands.
            values.push_back(p.value.data());
            lengths.push_back(static_cast<int>(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        Result r(PQexecParams(c, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                              formats.data(), binaryResult ? 1 : 0));
        const ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(c));
        }
        return r;
    }

    // The indexes 0 to 7 follow the order of RunColumns; change both together.
    static RankedRun ReadRun(const Result& r, int row) {
        RankedRun run;
        run.Hash = r.Text(row, 0);
        run.Level = static_cast<int>(r.Int(row, 1));
        run.Stage = static_cast<int>(r.Int(row, 2));
        run.Score = static_cast<int>(r.Int(row, 3));
        run.Frames = r.Int(row, 4);
        run.Name = r.Text(row, 5);
        run.SubmittedAt = r.Int(row, 6);
        run.Place = static_cast<int>(r.Int(row, 7));
        return run;
    }

    const std::string conninfo_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<PGconn*> idle_;
};

}  // namespace

std::unique_ptr<RankingStore> OpenPostgresStore(const std::string& conninfo) {
    // A database host that has gone away must not hold a request (nor the next one) for minutes.
    std::string address = conninfo;
    if (address.find("connect_timeout") == std::string::npos) {
        const bool uri = address.rfind("postgres", 0) == 0 && address.find("://") != std::string::npos;
        address += uri ? (address.find('?') == std::string::npos ? "?" : "&") + std::string("connect_timeout=10")
                       : std::string(" connect_timeout=10");
    }
    return std::make_unique<PostgresStore>(address);
}

}  // namespace nova::ranking
