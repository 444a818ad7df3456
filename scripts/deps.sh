#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Sourced by scripts/run and scripts/test.
set -euo pipefail

kl_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# SQLCipher 4 lives in bookworm-backports; enable that suite from the mirror the
# machine already uses, so no host is written into the project.
kl_enable_backports() {
  if apt-cache policy 2>/dev/null | grep -q 'bookworm-backports'; then return 0; fi
  local mirror=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1=="deb" && $3 ~ /^bookworm/ {print $2; exit}' /etc/apt/sources.list)
  fi
  [ -n "$mirror" ] || { echo "cannot find the Debian mirror in the apt sources" >&2; return 1; }
  echo "deb $mirror bookworm-backports main" | kl_sudo tee /etc/apt/sources.list.d/kinloom-backports.list >/dev/null
  KL_APT_UPDATED=""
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
  if [ $need_cipher -eq 1 ]; then kl_enable_backports; fi
  kl_sudo apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    kl_sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ $need_cipher -eq 1 ]; then
    kl_sudo apt-get install -y -q --no-install-recommends -t bookworm-backports libsqlcipher-dev sqlcipher
  fi
}
