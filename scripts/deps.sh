#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Sourced by scripts/run and scripts/test.
set -euo pipefail

# KL_ROOT, when set, is the root of the system whose release and apt sources are read and
# whose apt sources get the backports entry (a test points it at a folder of its own).
kl_root="${KL_ROOT:-}"
kl_apt_dir=()
if [ -n "$kl_root" ]; then kl_apt_dir=(-o "Dir=$kl_root/"); fi

kl_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

kl_say_release() { echo "Kinloom needs Debian 12 or 13 (Qt 6.4 or later)" >&2; }

kl_os_field() {
  ( . "$kl_root/etc/os-release" 2>/dev/null && echo "${!1:-}" )
}

kl_codename() { kl_os_field VERSION_CODENAME; }

# An older Debian is told before anything is asked of apt; another system is judged by the Qt
# its apt offers, once its lists are fresh.
kl_check_release() {
  [ "$(kl_os_field ID)" = debian ] || return 0
  local v
  v=$(kl_os_field VERSION_ID)
  # Debian's testing and unstable carry no version.
  if [ -z "$v" ] || [ "${v%%.*}" -ge 12 ] 2>/dev/null; then return 0; fi
  kl_say_release
  return 1
}

kl_check_qt() {
  local v
  v=$(kl_candidate qt6-base-dev)
  if [ -n "$v" ] && dpkg --compare-versions "$v" ge 6.4; then return 0; fi
  kl_say_release
  return 1
}

# Installing needs root or sudo; without them nothing is tried.
kl_check_rights() {
  if [ "$(id -u)" -eq 0 ]; then return 0; fi
  if command -v sudo >/dev/null 2>&1 && sudo -v; then return 0; fi
  echo "run as root, or install sudo and add yourself to the sudo group" >&2
  return 1
}

# Prints "URI|CODENAME|ORIGIN" for every binary source apt fetches, as apt itself reads the
# sources (one-line and deb822, disabled stanzas, comments, options), with the codename and
# origin its lists' Release files give: those are known once `apt-get update` has run.
kl_apt_sources() {
  apt-get "${kl_apt_dir[@]}" indextargets --format '$(REPO_URI)|$(CODENAME)|$(ORIGIN)|$(TARGET_OF)' 2>/dev/null |
    awk -F'|' '$4 == "deb" { uri = $1; sub(/\/$/, "", uri); line = uri "|" $2 "|" $3; if (!seen[line]++) print line }'
}

# The version apt would install of a package, empty when no source has it.
kl_candidate() {
  apt-cache "${kl_apt_dir[@]}" "${@:2}" policy "$1" 2>/dev/null |
    awk '/Candidate:/ { if ($2 != "(none)") print $2; exit }'
}

# The version of a package dpkg has installed, empty when it has none.
kl_installed() {
  { dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null || true; } |
    awk '$1 == "install" && $3 == "installed" { print $4 }'
}

kl_apt_update() { kl_sudo apt-get "${kl_apt_dir[@]}" update -q; }

# Debian 12 has SQLCipher 4 only in bookworm-backports: enable that suite from the mirror that
# serves this system Debian's own bookworm (the Release apt holds for it comes from Debian),
# never from another archive that names the same release, so no host is written into the
# project. When apt cannot update with it, the system's sources are left as they were.
kl_enable_backports() {
  local sources
  sources=$(kl_apt_sources)
  if awk -F'|' '$2 == "bookworm-backports" { found = 1 } END { exit !found }' <<<"$sources"; then return 0; fi
  local mirror
  mirror=$(awk -F'|' '$2 == "bookworm" && $3 == "Debian" { print $1; exit }' <<<"$sources")
  if [ -z "$mirror" ]; then
    echo "cannot find Debian's own mirror of bookworm in the apt sources" >&2
    return 1
  fi
  local opts=""
  if [ -f /usr/share/keyrings/debian-archive-keyring.gpg ]; then
    opts="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
  fi
  local list="$kl_root/etc/apt/sources.list.d/kinloom-backports.list"
  echo "deb ${opts}$mirror bookworm-backports main" | kl_sudo tee "$list" >/dev/null
  if kl_apt_update; then return 0; fi
  kl_sudo rm -f "$list"
  kl_apt_update >/dev/null 2>&1 || true
  echo "apt could not update with bookworm-backports from $mirror: the entry is taken out again" >&2
  return 1
}

# SQLCipher's library and its tool, both of version 4 and of one version, from where the
# library came when it is there already.
kl_install_cipher() {
  local v target=()
  v=$(kl_installed libsqlcipher-dev)
  case "$v" in 4.*) ;; *) v=$(kl_candidate libsqlcipher-dev) ;; esac
  case "$v" in
    4.*) ;;
    *)
      if [ "$(kl_codename)" = "bookworm" ]; then
        kl_enable_backports || return 1
        target=(-t bookworm-backports)
        v=$(kl_candidate libsqlcipher-dev "${target[@]}")
      fi
      ;;
  esac
  case "$v" in
    4.*) kl_sudo apt-get install -y -q --no-install-recommends "${target[@]}" "libsqlcipher-dev=$v" "sqlcipher=$v" ;;
    *)
      echo "SQLCipher 4 is not in this system's package sources (libsqlcipher-dev: ${v:-none})" >&2
      return 1
      ;;
  esac
}

kl_install_deps() {
  kl_check_release || return 1
  local pkgs=(build-essential cmake ccache pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
              qt6-qpa-plugins libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
              libhunspell-dev hunspell-en-us xvfb qt6-base-private-dev)
  local missing=()
  for p in "${pkgs[@]}"; do
    [ -n "$(kl_installed "$p")" ] || missing+=("$p")
  done
  local need_cipher=0
  for p in libsqlcipher-dev sqlcipher; do
    case "$(kl_installed "$p")" in
      4.*) ;;
      *) need_cipher=1 ;;
    esac
  done
  if [ ${#missing[@]} -eq 0 ] && [ $need_cipher -eq 0 ]; then return 0; fi
  kl_check_rights || return 1
  export DEBIAN_FRONTEND=noninteractive
  kl_apt_update
  kl_check_qt || return 1
  if [ ${#missing[@]} -gt 0 ]; then
    kl_sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ $need_cipher -eq 1 ]; then kl_install_cipher; fi
}
