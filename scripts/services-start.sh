#!/usr/bin/env bash
# Starts the test services: a private MariaDB (own data folder, socket and port on 127.0.0.1),
# PHP's built-in web server serving a copy of the bridge with a test configuration, and
# lighttpd serving a folder of download files (it answers ranges and sends Last-Modified, which
# PHP's server does not). Nothing goes through systemd; all run as the calling user and are
# stopped by process id with scripts/services-stop.sh <state-dir>.
#
# Usage: scripts/services-start.sh <state-dir>
# Writes <state-dir>/env, to be sourced: it exports the variables the bridge tests read.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state=${1:?state directory}
mkdir -p "$state"
state=$(cd "$state" && pwd)

database=qvtest
bridge_user=bridge
bridge_password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
access_key=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
user=$(id -un)

free_port() {
    php -r '$s = stream_socket_server("tcp://127.0.0.1:0");
            $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);'
}

# Polls a check until it succeeds; fails when the process died or time ran out.
wait_until() {
    local what=$1 pid=$2 log=$3
    shift 3
    for _ in $(seq 600); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "services-start: $what exited; its log:" >&2
            cat "$log" >&2
            return 1
        fi
        sleep 0.05
    done
    echo "services-start: $what did not become ready; its log:" >&2
    cat "$log" >&2
    return 1
}

# MariaDB
data=$state/mariadb
socket=$state/mariadb.sock
db_port=$(free_port)
mariadb-install-db --no-defaults --user="$user" --datadir="$data" \
    --auth-root-authentication-method=normal --skip-test-db >"$state/mariadb-install.log" 2>&1
mariadbd --no-defaults --user="$user" --datadir="$data" --port="$db_port" \
    --bind-address=127.0.0.1 --socket="$socket" --pid-file="$state/mariadbd.pidfile" \
    --skip-name-resolve --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    >"$state/mariadb.log" 2>&1 &
echo $! >"$state/mariadbd.pid"
wait_until MariaDB "$(cat "$state/mariadbd.pid")" "$state/mariadb.log" \
    mariadb-admin --no-defaults --socket="$socket" -uroot ping

mariadb --no-defaults --socket="$socket" -uroot <<SQL
CREATE DATABASE $database CHARACTER SET utf8mb4;
CREATE USER '$bridge_user'@'127.0.0.1' IDENTIFIED BY '$bridge_password';
GRANT ALL ON $database.* TO '$bridge_user'@'127.0.0.1';
SQL

# The bridge, served from a folder of its own so that stored files stay out of the sources.
www=$state/www
mkdir -p "$www"
cp "$root/bridge/dosql.php" "$www/"
cat >"$www/dosql.config.php" <<PHP
<?php
return [
    'host' => '127.0.0.1',
    'port' => $db_port,
    'socket' => '',
    'user' => '$bridge_user',
    'password' => '$bridge_password',
    'database' => '$database',
    'access_key' => '$access_key',
    'files_dir' => '',
];
PHP
web_port=$(free_port)
PHP_CLI_SERVER_WORKERS=4 php -d post_max_size=16M \
    -S "127.0.0.1:$web_port" -t "$www" >"$state/php.log" 2>&1 &
echo $! >"$state/php.pid"
wait_until "PHP's web server" "$(cat "$state/php.pid")" "$state/php.log" \
    bash -c "exec 3<>/dev/tcp/127.0.0.1/$web_port"

# lighttpd for downloads: its own small config, no modules beyond the built-in static files, and
# no stat cache, so that a file the tests change is served changed at once.
downloads=$state/downloads
mkdir -p "$downloads"
download_port=$(free_port)
cat >"$state/lighttpd.conf" <<CONF
server.document-root = "$downloads"
server.port = $download_port
server.bind = "127.0.0.1"
server.modules = ()
mimetype.assign = ("" => "application/octet-stream")
server.stat-cache-engine = "disable"
CONF
lighttpd -D -f "$state/lighttpd.conf" >"$state/lighttpd.log" 2>&1 &
echo $! >"$state/lighttpd.pid"
wait_until lighttpd "$(cat "$state/lighttpd.pid")" "$state/lighttpd.log" \
    bash -c "exec 3<>/dev/tcp/127.0.0.1/$download_port"

cat >"$state/env" <<ENV
export QV_BRIDGE_URL='http://127.0.0.1:$web_port/dosql.php?key=$access_key'
export QV_BRIDGE_KEY='$access_key'
export QV_BRIDGE_DATABASE='$database'
export QV_BRIDGE_FILES='$www'
export QV_MARIADB_SOCKET='$socket'
export QV_MARIADB_PORT='$db_port'
export QV_DOWNLOAD_URL='http://127.0.0.1:$download_port'
export QV_DOWNLOAD_FILES='$downloads'
export QV_DOWNLOAD_SERVER_PID='$(cat "$state/lighttpd.pid")'
ENV
echo "services-start: MariaDB on 127.0.0.1:$db_port, bridge at http://127.0.0.1:$web_port/dosql.php," \
    "downloads at http://127.0.0.1:$download_port/"
