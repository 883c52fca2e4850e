#!/usr/bin/env bash
# The source entries scripts/windows-deps adds where a machine has none: a twin of each binary
# entry of the machine's release, and of nothing else, in both of apt's formats.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
etc=$(mktemp -d)
trap 'rm -rf "$etc"' EXIT
mkdir -p "$etc/sources.list.d"
cat >"$etc/sources.list.d/debian.sources" <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

# a vendor's own repository: no source twin
Types: deb
URIs: https://vendor.example/apt
Suites: nodistro
Components: main

Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Enabled: no

Types: deb
URIs: http://security.example/debian-security
Suites:
 bookworm-security
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----
EOF
# The twin of an earlier run is no binary entry.
printf 'Types: deb-src\nURIs: http://x.example/debian\nSuites: bookworm\nComponents: main\n' \
    >"$etc/sources.list.d/novaray-deb-src.sources"
cat >"$etc/sources.list" <<'EOF'
# deb http://old.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/mirror.gpg] http://mirror.example/debian bookworm-updates main non-free-firmware
deb http://archive.example/debian bullseye main
deb http://plain.example/debian bookworm main
EOF
expected='Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm-updates
Components: main non-free-firmware
Signed-By: /usr/share/keyrings/mirror.gpg

Types: deb-src
URIs: http://plain.example/debian
Suites: bookworm
Components: main'
got=$(bash "$root/scripts/windows-deps" --source-twin "$etc" bookworm)
if [ "$got" != "$expected" ]; then
    echo "source-twin: FAILED: the twin differs from what was expected:" >&2
    diff <(echo "$expected") <(echo "$got") >&2
    exit 1
fi
echo "source-twin: the machine's own entries of its release get a twin, nothing else does"
