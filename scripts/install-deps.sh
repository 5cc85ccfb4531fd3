#!/usr/bin/env bash
# Installs every Debian package the build, the program and the test services need.
# Idempotent: asks apt only for what is missing, so a second run takes a moment.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev
  libsqlite3-dev sqlite3 libssl-dev
  libpng-dev libgif-dev libjpeg-dev zlib1g-dev libzint-dev
  libxml2-dev libzip-dev libfreexl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libzbar-dev
  # The bridge as it is deployed: lighttpd running dosql.php through FastCGI.
  mariadb-server mariadb-client php-cli php-cgi php-mysql lighttpd
  fonts-wqy-microhei xvfb xdotool imagemagick clang-format
  # The tests open the program's .docx and .xlsx outputs in an office suite to prove they load.
  libreoffice-writer-nogui libreoffice-calc-nogui
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# sudo drops the environment, so the non-interactive front end is passed through env.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "${missing[@]}"
