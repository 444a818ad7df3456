#!/usr/bin/env bash
# scripts/deps.sh against systems laid out in folders as users have them: apt itself reads each
# folder's sources and the Release files its lists hold, as after an `apt-get update`; only
# apt's updates and installs, the user id and dpkg's records are stood in for.
set -u
deps="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arch=$(dpkg --print-architecture)
passed=0
failed=0

# Stand-ins: the user id, dpkg's records (FAKE_DPKG lists "package version" lines) and apt's
# update and install, which are noted in FAKE_LOG; every other apt command is apt's own.
mkdir -p "$work/fake" "$work/nosudo"
cat >"$work/fake/id" <<'EOF'
#!/bin/sh
if [ "$1" = -u ]; then echo "${FAKE_UID:-0}"; else exec /usr/bin/id "$@"; fi
EOF
cat >"$work/fake/dpkg-query" <<'EOF'
#!/bin/sh
for p; do :; done
v=$(awk -v p="$p" '$1 == p { print $2 }' "${FAKE_DPKG:-/dev/null}")
[ -n "$v" ] || exit 1
printf 'install ok installed %s' "$v"
EOF
cat >"$work/fake/apt-get" <<'EOF'
#!/bin/sh
for a; do
  case "$a" in
    update) echo "update" >>"$FAKE_LOG"; exit "${FAKE_UPDATE_RC:-0}" ;;
    install) echo "$*" >>"$FAKE_LOG"; exit 0 ;;
  esac
done
exec /usr/bin/apt-get "$@"
EOF
chmod +x "$work/fake/"*
# Every command of the system but sudo.
for f in /usr/bin/*; do [ "${f##*/}" = sudo ] || ln -s "$f" "$work/nosudo/"; done

opts=""
[ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
  opts="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "

root=""
new_root() {
  root="$work/root$((passed + failed))"
  mkdir -p "$root/etc/apt/sources.list.d" "$root/etc/apt/preferences.d" "$root/etc/apt/apt.conf.d" \
    "$root/var/lib/apt/lists/partial" "$root/var/cache/apt/archives/partial" "$root/var/lib/dpkg"
  touch "$root/var/lib/dpkg/status" "$root/log"
  printf 'ID=debian\nVERSION_ID="%s"\nVERSION_CODENAME=%s\n' "${1:-12}" "${2:-bookworm}" >"$root/etc/os-release"
}

# The lists apt keeps of a source it has updated: URI SUITE COMPONENT ORIGIN CODENAME [PACKAGES].
lists() {
  local base="${1#*://}"
  base="${base%/}"
  base="${base//\//_}_dists_${2//\//_}"
  printf 'Origin: %s\nLabel: %s\nSuite: %s\nCodename: %s\nArchitectures: %s\nComponents: %s\n' \
    "$4" "$4" "$2" "$5" "$arch" "$3" >"$root/var/lib/apt/lists/${base}_Release"
  printf '%b' "${6:-}" >"$root/var/lib/apt/lists/${base}_${3}_binary-${arch}_Packages"
}

debian_sources() {
  printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
}

debian_lists() {
  lists http://deb.debian.org/debian bookworm main Debian bookworm "${1:-}"
  lists http://deb.debian.org/debian bookworm-updates main Debian bookworm-updates
}

vendor_lists() { lists https://vendor.example/linux/debian bookworm stable Vendor bookworm; }

check() {
  local name="$1" ok="$2" detail="$3"
  if [ "$ok" = yes ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name: $detail"
  fi
}

# Runs a function of deps.sh on the folder, as root unless FAKE_UID says otherwise, and
# checks what it wrote and said. EXPECT is the mirror whose backports line it writes, "-" for
# nothing to do, "!the one line" it must say, leaving nothing written and asking apt nothing,
# or "?the one line" when apt was asked but nothing may be left behind.
run() {
  local name="$1" expect="$2" fn="${3:-kl_enable_backports}" path="${4:-$work/fake:$PATH}"
  local list="$root/etc/apt/sources.list.d/kinloom-backports.list" rc
  # Called as the scripts call it, with the shell stopping at the first failing command.
  (
    export KL_ROOT="$root" FAKE_LOG="$root/log" PATH="$path"
    source "$deps"
    "$fn"
  ) >"$root/out" 2>"$root/err"
  rc=$?
  local said wrote
  said=$(cat "$root/err")
  wrote=$(cat "$list" 2>/dev/null)
  case "$expect" in
    '!'* | '?'*)
      check "$name" "$([ $rc -ne 0 ] && [ "$said" = "${expect#?}" ] && [ ! -e "$list" ] &&
        { [ "${expect:0:1}" = '?' ] || ! grep -q . "$root/log"; } && echo yes)" \
        "rc $rc, said \"$said\", wrote \"$wrote\", asked apt \"$(tr '\n' ';' <"$root/log")\""
      ;;
    -)
      check "$name" "$([ $rc -eq 0 ] && [ ! -e "$list" ] && echo yes)" "rc $rc, wrote \"$wrote\", said \"$said\""
      ;;
    *)
      check "$name" "$([ $rc -eq 0 ] && [ "$wrote" = "deb ${opts}$expect bookworm-backports main" ] && echo yes)" \
        "rc $rc, wrote \"$wrote\", said \"$said\""
      ;;
  esac
}

debian=http://deb.debian.org/debian

new_root
debian_sources >"$root/etc/apt/sources.list.d/debian.sources"
echo "deb [signed-by=/usr/share/keyrings/vendor.gpg] https://vendor.example/linux/debian bookworm stable" \
  >"$root/etc/apt/sources.list"
debian_lists
vendor_lists
run "deb822 Debian beside a vendor's one-line bookworm" "$debian"

new_root
debian_sources >"$root/etc/apt/sources.list.d/debian.sources"
printf 'Types: deb\nURIs: https://vendor.example/linux/debian\nSuites: bookworm\nComponents: stable\nSigned-By: /usr/share/keyrings/vendor.gpg\n' \
  >"$root/etc/apt/sources.list.d/a-vendor.sources"
debian_lists
vendor_lists
run "deb822 Debian beside a vendor's deb822 bookworm" "$debian"

for off in no false; do
  new_root
  { debian_sources; printf '\nTypes: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm-backports\nComponents: main\nEnabled: %s\n' "$off"; } \
    >"$root/etc/apt/sources.list.d/debian.sources"
  debian_lists
  lists "$debian" bookworm-backports main "Debian Backports" bookworm-backports
  run "a backports stanza with Enabled: $off" "$debian"
done

new_root
printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\n  # the updates suite comes from a stanza of its own\nComponents: main\n' \
  >"$root/etc/apt/sources.list.d/debian.sources"
debian_lists
run "an indented comment inside a stanza" "$debian"

new_root
debian_sources | sed 's/$/\r/' >"$root/etc/apt/sources.list.d/debian.sources"
debian_lists
run "a deb822 file with CRLF line ends" "$debian"

new_root
echo "deb $debian oldstable main" >"$root/etc/apt/sources.list"
lists "$debian" oldstable main Debian bookworm
run "a Debian 12 whose only line names oldstable" "$debian"

new_root
echo "deb [ arch=$arch signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://ftp.example.org/debian/ bookworm main contrib" \
  >"$root/etc/apt/sources.list"
lists http://ftp.example.org/debian bookworm main Debian bookworm
run "a one-line entry with options" http://ftp.example.org/debian

new_root
debian_sources >"$root/etc/apt/sources.list.d/debian.sources"
echo "deb $debian bookworm-backports main" >"$root/etc/apt/sources.list"
debian_lists
lists "$debian" bookworm-backports main "Debian Backports" bookworm-backports
run "backports enabled already" -

new_root
echo "deb https://vendor.example/linux/debian bookworm stable" >"$root/etc/apt/sources.list"
vendor_lists
run "only a vendor's bookworm" "!cannot find Debian's own mirror of bookworm in the apt sources"

new_root
debian_sources >"$root/etc/apt/sources.list.d/debian.sources"
debian_lists
FAKE_UPDATE_RC=100 run "apt cannot update with the new entry" \
  "?apt could not update with bookworm-backports from $debian: the entry is taken out again"
# The whole install, where it must stop at once.
new_root
export FAKE_DPKG="$root/dpkg"
touch "$FAKE_DPKG"
debian_sources >"$root/etc/apt/sources.list.d/debian.sources"
FAKE_UID=1000 run "not root and no sudo" "!run as root, or install sudo and add yourself to the sudo group" \
  kl_install_deps "$work/fake:$work/nosudo"

new_root 11 bullseye
echo "deb $debian bullseye main" >"$root/etc/apt/sources.list"
run "Debian 11" "!Kinloom needs Debian 12 or 13 (Qt 6.4 or later)" kl_install_deps

# SQLCipher's library and tool of one version 4: on Debian 13 from its own archive; where
# the library 4 from backports is there without its tool, the tool of the library's version,
# not bookworm's version 3.
others() {
  printf '%s 1.0\n' build-essential cmake ccache pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
    qt6-qpa-plugins libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libhunspell-dev \
    hunspell-en-us xvfb qt6-base-private-dev
}
cipher_installs() {
  local name="$1" want="$2"
  run "$name" - kl_install_deps
  local installs
  installs=$(grep install "$root/log")
  check "$name: what is installed" "$(grep -qF -- "$want" <<<"$installs" && echo yes)" "apt was asked: $installs"
}

new_root 13 trixie
echo "deb $debian trixie main" >"$root/etc/apt/sources.list"
lists "$debian" trixie main Debian trixie \
  "Package: qt6-base-dev\nVersion: 6.8.2+dfsg-9\nArchitecture: $arch\n\nPackage: libsqlcipher-dev\nVersion: 4.6.1-2\nArchitecture: $arch\n"
: >"$FAKE_DPKG"
cipher_installs "Debian 13 with nothing installed" "libsqlcipher-dev=4.6.1-2 sqlcipher=4.6.1-2"

new_root
debian_sources >"$root/etc/apt/sources.list.d/debian.sources"
echo "deb $debian bookworm-backports main" >"$root/etc/apt/sources.list"
debian_lists "Package: qt6-base-dev\nVersion: 6.4.2+dfsg-10\nArchitecture: $arch\n\nPackage: sqlcipher\nVersion: 3.4.1-2+b1\nArchitecture: $arch\n"
lists "$debian" bookworm-backports main "Debian Backports" bookworm-backports \
  "Package: sqlcipher\nVersion: 4.6.1-2~bpo12+1\nArchitecture: $arch\n"
{ others; echo "libsqlcipher-dev 4.6.1-2~bpo12+1"; } >"$FAKE_DPKG"
cipher_installs "the library 4 without its tool" "sqlcipher=4.6.1-2~bpo12+1"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
