#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Sourced by scripts/run and scripts/test.
set -euo pipefail

kl_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

kl_codename() {
  ( . /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}" )
}

# Prints "URI SUITE" for every enabled binary source, from the one-line files and the deb822
# files alike.
kl_apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
           i = 2
           if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
           if (i + 1 <= NF) print $i, $(i + 1)
         }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function flush(   n, m, us, ss, a, b) {
           if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
             n = split(uris, us, " "); m = split(suites, ss, " ")
             for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print us[a], ss[b]
           }
           types = uris = suites = field = ""; enabled = "yes"
         }
         BEGIN { enabled = "yes" }
         /^#/ { next }
         /^[ \t]*$/ { flush(); next }
         /^[ \t]/ { if (field == "uris") uris = uris " " $0; else if (field == "suites") suites = suites " " $0; next }
         {
           key = tolower($0); sub(/:.*/, "", key); val = $0; sub(/^[^:]*:[ \t]*/, "", val)
           field = key
           if (key == "types") types = val
           else if (key == "uris") uris = val
           else if (key == "suites") suites = val
           else if (key == "enabled") enabled = val
         }
         END { flush() }' "$f"
  done
}

# The version apt would install of a package, empty when no source has it.
kl_candidate() {
  apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { if ($2 != "(none)") print $2; exit }'
}

# Debian 12 has SQLCipher 4 only in bookworm-backports: enable that suite from the mirror the
# system's own bookworm entry names, so no host is written into the project.
kl_enable_backports() {
  local sources
  sources=$(kl_apt_sources)
  if awk '$2 == "bookworm-backports" { found = 1 } END { exit !found }' <<<"$sources"; then return 0; fi
  local mirror
  mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
  [ -n "$mirror" ] || { echo "cannot find the Debian mirror of bookworm in the apt sources" >&2; return 1; }
  local opts=""
  if [ -f /usr/share/keyrings/debian-archive-keyring.gpg ]; then
    opts="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
  fi
  echo "deb ${opts}$mirror bookworm-backports main" |
    kl_sudo tee /etc/apt/sources.list.d/kinloom-backports.list >/dev/null
  kl_sudo apt-get update -q
}

kl_install_cipher() {
  local v
  v=$(kl_candidate libsqlcipher-dev)
  case "$v" in
    4.*) kl_sudo apt-get install -y -q --no-install-recommends libsqlcipher-dev sqlcipher; return ;;
  esac
  if [ "$(kl_codename)" = "bookworm" ]; then
    kl_enable_backports
    kl_sudo apt-get install -y -q --no-install-recommends -t bookworm-backports libsqlcipher-dev sqlcipher
    return
  fi
  echo "SQLCipher 4 is not in this system's package sources (libsqlcipher-dev: ${v:-none})" >&2
  return 1
}

kl_install_deps() {
  local pkgs=(build-essential cmake ccache pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
              qt6-qpa-plugins libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
              libhunspell-dev hunspell-en-us xvfb qt6-base-private-dev)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  local need_cipher=0
  for p in libsqlcipher-dev sqlcipher; do
    local v
    v=$(dpkg-query -W -f='${Status} ${Version}' "$p" 2>/dev/null || true)
    case "$v" in
      "install ok installed 4."*) ;;
      *) need_cipher=1 ;;
    esac
  done
  if [ ${#missing[@]} -eq 0 ] && [ $need_cipher -eq 0 ]; then return 0; fi
  export DEBIAN_FRONTEND=noninteractive
  kl_sudo apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    kl_sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ $need_cipher -eq 1 ]; then kl_install_cipher; fi
}
