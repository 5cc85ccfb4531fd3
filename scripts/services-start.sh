#!/usr/bin/env bash
# Starts the test services: a private MariaDB (own data folder, socket and port on 127.0.0.1)
# and lighttpd serving a copy of the bridge through php-cgi with a test configuration, its
# stored files, and a folder of download files, all from one address. Nothing goes through
# systemd; all run as the calling user and are stopped by process id with
# scripts/services-stop.sh <state-dir>.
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
# A buffer pool that holds the benchmarks' register of a million records, as the README advises.
mariadbd --no-defaults --user="$user" --datadir="$data" --port="$db_port" \
    --bind-address=127.0.0.1 --socket="$socket" --pid-file="$state/mariadbd.pidfile" \
    --skip-name-resolve --innodb-buffer-pool-size=1G --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_unicode_ci \
    >"$state/mariadb.log" 2>&1 &
echo $! >"$state/mariadbd.pid"
wait_until MariaDB "$(cat "$state/mariadbd.pid")" "$state/mariadb.log" \
    mariadb-admin --no-defaults --socket="$socket" -uroot ping

mariadb --no-defaults --socket="$socket" -uroot <<SQL
CREATE DATABASE $database CHARACTER SET utf8mb4;
CREATE USER '$bridge_user'@'127.0.0.1' IDENTIFIED BY '$bridge_password';
GRANT ALL ON $database.* TO '$bridge_user'@'127.0.0.1';
SQL

# The bridge as the README installs it: lighttpd runs dosql.php through FastCGI (php-cgi) and
# serves the stored files from the same address, so they come with Last-Modified and ranges.
# A folder of its own keeps stored files out of the sources. No stat cache, so that a file the
# tests change is served changed at once.
www=$state/www
mkdir -p "$www" "$state/php.d" "$state/uploads"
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
# Added to the php-cgi configuration (the leading ":" keeps Debian's own scan folder, which
# loads mysqli). An upload is a raw body that these do not bound: the bridge's own
# upload_limit does.
cat >"$state/php.d/qv-bridge.ini" <<INI
post_max_size = 16M
upload_max_filesize = 16M
; A bridge script copied in anew is run anew at once.
opcache.revalidate_freq = 0
display_errors = Off
log_errors = On
error_log = $state/php-errors.log
INI
# Files for the downloader's tests, beside the bridge on the same server.
downloads=$www/downloads
mkdir -p "$downloads"
web_port=$(free_port)
cat >"$state/lighttpd.conf" <<CONF
server.document-root = "$www"
server.port = $web_port
server.bind = "127.0.0.1"
server.modules = ("mod_access", "mod_fastcgi", "mod_setenv")
server.upload-dirs = ("$state/uploads")
server.errorlog = "$state/lighttpd-error.log"
server.stat-cache-engine = "disable"
# Replies go to the client as the bridge writes them, not gathered whole first.
server.stream-response-body = 1
index-file.names = ()
mimetype.assign = ("" => "application/octet-stream")
# Nothing but the bridge itself is fetched from its folder as a script, and its
# configuration, a web server's configuration and lock files are not fetched at all.
url.access-deny = (".config.php", ".conf", ".lock", ".htaccess")
fastcgi.server = (".php" => ((
    "socket" => "$state/php-cgi.sock",
    "bin-path" => "/usr/bin/php-cgi",
    "bin-environment" => (
        "PHP_FCGI_CHILDREN" => "4",
        "PHP_FCGI_MAX_REQUESTS" => "0",
        "PHP_INI_SCAN_DIR" => ":$state/php.d"
    ),
    "max-procs" => 1,
    "check-local" => "enable"
)))
# The storage folder: every file is a download, never run or rendered, and a link planted
# in it is not followed out of it.
\$HTTP["url"] =~ "^/$database/" {
    fastcgi.server = ()
    server.follow-symlink = "disable"
    mimetype.assign = ("" => "application/octet-stream")
    setenv.set-response-header = (
        "X-Content-Type-Options" => "nosniff",
        "Content-Disposition" => "attachment"
    )
}
CONF
lighttpd -D -f "$state/lighttpd.conf" >"$state/lighttpd.log" 2>&1 &
echo $! >"$state/lighttpd.pid"
wait_until lighttpd "$(cat "$state/lighttpd.pid")" "$state/lighttpd.log" \
    bash -c "exec 3<>/dev/tcp/127.0.0.1/$web_port"

cat >"$state/env" <<ENV
export QV_BRIDGE_URL='http://127.0.0.1:$web_port/dosql.php?key=$access_key'
export QV_BRIDGE_KEY='$access_key'
export QV_BRIDGE_DATABASE='$database'
export QV_BRIDGE_FILES='$www'
export QV_MARIADB_SOCKET='$socket'
export QV_MARIADB_PORT='$db_port'
export QV_DOWNLOAD_URL='http://127.0.0.1:$web_port/downloads'
export QV_DOWNLOAD_FILES='$downloads'
export QV_DOWNLOAD_SERVER_PID='$(cat "$state/lighttpd.pid")'
ENV
echo "services-start: MariaDB on 127.0.0.1:$db_port, bridge at http://127.0.0.1:$web_port/dosql.php," \
    "downloads at http://127.0.0.1:$web_port/downloads/"
