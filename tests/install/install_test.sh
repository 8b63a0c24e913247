#!/usr/bin/env bash
# Installs the build into a temporary root as the package lays it out (prefix /usr), starts each installed
# program with --version and checks that the desktop entry, the icons, the man pages, the service unit
# and the licence landed where the desktop, man and systemd look for them.
#   install_test.sh BUILD_DIR VERSION PROGRAM...
set -uo pipefail
build=$1 version=$2
shift 2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --prefix /usr >"$root.log" 2>&1 || fail "cmake --install: $(tail -n 5 "$root.log")"
rm -f "$root.log"

for program in "$@"; do
  printed=$("$root/usr/bin/$program" --version 2>&1)
  [ "$printed" = "$program $version" ] || fail "$program --version printed \"$printed\""
done

expected=(
  share/applications/tessix.desktop
  share/icons/hicolor/scalable/apps/tessix.svg
  share/man/man1/tessix.1.gz share/man/man1/tessix-agent.1.gz share/man/man1/tessix-cli.1.gz
  lib/systemd/system/tessix-agent@.service
  lib/sysusers.d/tessix-agent.conf
  share/doc/tessix-studio/copyright
  share/tessix/agent/Tessix.config share/tessix/agent/web.config
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tessix.png")
done
for file in "${expected[@]}"; do
  [ -s "$root/usr/$file" ] || fail "missing /usr/$file"
done

desktop=$root/usr/share/applications/tessix.desktop
for line in "Name=Tessix Studio" "Exec=tessix" "Icon=tessix" "Categories=Development;Database;"; do
  grep -qxF "$line" "$desktop" 2>/dev/null || fail "tessix.desktop lacks \"$line\""
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
# Each PNG is as large as its folder says (the width and height of the PNG header).
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/tessix.png
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" 2>/dev/null |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "${width:-0}x${height:-0}" = "${size}x${size}" ] || fail "$png is ${width:-?}x${height:-?}"
done
# The man pages read without a roff warning.
if command -v groff >/dev/null; then
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
fi
unit=$root/usr/lib/systemd/system/tessix-agent@.service
for line in "User=tessix-agent" "NoNewPrivileges=yes" "PrivateTmp=yes" "ProtectSystem=strict" \
  "ProtectHome=yes" "ReadWritePaths=/var/lib/tessix-agent/%i" \
  "ExecStart=/usr/bin/tessix-agent --root /var/lib/tessix-agent/%i"; do
  grep -qxF "$line" "$unit" 2>/dev/null || fail "tessix-agent@.service lacks \"$line\""
done

[ "$failures" -eq 0 ] && echo "installed and started: $*"
exit $((failures > 0))
