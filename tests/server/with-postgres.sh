#!/usr/bin/env bash
# Runs a command beside a real PostgreSQL: a throw-away cluster in a temporary folder, listening
# only on a Unix socket there, removed at the end. The command finds the database's address in
# NOVA_RANKING_TEST_DATABASE (the server tests) and RANKING_DATABASE (the load).
# Usage: with-postgres.sh COMMAND [ARGUMENT]...
#   e.g. with-postgres.sh build/server/novaray_server_tests
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: with-postgres.sh COMMAND [ARGUMENT]..." >&2; exit 2; }
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "with-postgres: PostgreSQL's initdb is not installed (scripts/install-deps test installs it); skipped"
  exit 77
fi
root=$(mktemp -d /tmp/novaray-pg.XXXXXX)
chmod 755 "$root"
# PostgreSQL refuses to run as root: the cluster then belongs to an unprivileged user.
as=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  chown "$user" "$root"
  as=(runuser -u "$user" --)
fi
cleanup() {
  "${as[@]}" "$bindir/pg_ctl" -D "$root/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$root"
}
trap cleanup EXIT
"${as[@]}" "$bindir/initdb" -D "$root/data" -A trust -U "$user" -E UTF8 --no-locale >"$root/initdb.log" 2>&1 ||
  { cat "$root/initdb.log"; exit 1; }
"${as[@]}" "$bindir/pg_ctl" -D "$root/data" -l "$root/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$root' -c max_connections=100 -c fsync=off" start >/dev/null ||
  { cat "$root/server.log"; exit 1; }
"${as[@]}" "$bindir/createdb" -h "$root" -U "$user" ranking
export NOVA_RANKING_TEST_DATABASE="host=$root user=$user dbname=ranking"
export RANKING_DATABASE=$NOVA_RANKING_TEST_DATABASE
echo "with-postgres: PostgreSQL $("$bindir/postgres" --version | awk '{print $3}') at $root"
"$@"
