#pragma once
// The tables of the ranking, as both databases make them, and the columns every read takes.
// The two differ only in how a run's number is counted out and how bytes are kept.
#include <string>

namespace nova::ranking {

// `id` orders runs of an equal score (the earlier stays above); `replay` holds the file's bytes.
inline std::string StoreSchema(const char* idColumn, const char* bytesType) {
    return std::string(R"sql(
CREATE TABLE IF NOT EXISTS runs (
  id           )sql") + idColumn + R"sql(,
  hash         TEXT    NOT NULL UNIQUE,
  level        INTEGER NOT NULL,
  stage        INTEGER NOT NULL,
  score        INTEGER NOT NULL,
  frames       BIGINT  NOT NULL,
  name         TEXT    NOT NULL,
  submitted_at BIGINT  NOT NULL,
  replay       )sql" + bytesType + R"sql( NOT NULL
);
CREATE INDEX IF NOT EXISTS runs_by_place ON runs (level, score DESC, id);
CREATE TABLE IF NOT EXISTS queue (
  ticket      TEXT    PRIMARY KEY,
  hash        TEXT    NOT NULL,
  level       INTEGER NOT NULL,
  name        TEXT    NOT NULL,
  client      TEXT    NOT NULL,
  received_at BIGINT  NOT NULL,
  state       TEXT    NOT NULL,
  server      TEXT    NOT NULL
);
)sql";
}

// A run with its place among the runs of its level (alias r).
constexpr const char* RunColumns =
    "r.hash, r.level, r.stage, r.score, r.frames, r.name, r.submitted_at, "
    "(SELECT COUNT(*) FROM runs o WHERE o.level = r.level AND "
    "(o.score > r.score OR (o.score = r.score AND o.id < r.id))) + 1";

constexpr const char* QueueColumns = "ticket, hash, level, name, client, received_at, state, server";

}  // namespace nova::ranking
