#!/usr/bin/env bash
# Times the bridge script's reply to a query of 100 000 records of twelve stored values each,
# against a yardstick measured in the same run: a PHP page that fetches the same rows and writes
# them in the same markup with no escaping or check at all, the least work that gives the same
# bytes for values that are plain hexadecimal text (the bench checks the bytes are the same):
# each row joined in one piece, the rows sent in blocks of 64 KiB joined once, the empty
# columns of a block closed by one literal replacement, and no output buffer between the page
# and the web server.
# Usage: source the env of scripts/services-start.sh, then bench/bench_bridge_script.sh [rounds]
set -euo pipefail
# shellcheck source=bench/rounds.sh
source "$(dirname "$0")/rounds.sh"
rounds=${1:-5}
: "${QV_BRIDGE_URL:?source the env file of scripts/services-start.sh first}"
table=bench_bridge_script
sql() { mariadb --no-defaults --socket="$QV_MARIADB_SOCKET" -uroot "$QV_BRIDGE_DATABASE" "$@"; }

sql <<SQL
DROP TABLE IF EXISTS $table;
CREATE TABLE $table (ID int NOT NULL AUTO_INCREMENT PRIMARY KEY,
  x_01 text, x_02 text, x_03 text, x_04 text, x_05 text, x_06 text,
  x_07 text, x_08 text, x_09 text, x_10 text, x_11 text);
INSERT INTO $table (x_01, x_02, x_03, x_04, x_05, x_06, x_07, x_08, x_09, x_10, x_11)
SELECT HEX(CONCAT('Document ', seq)), HEX(CONCAT('Sender of document ', seq)),
       HEX('Received'), HEX(CONCAT('Subject line of record ', seq, ' in the register')),
       HEX('Office'), HEX(CONCAT('Ref-', seq * 7)), '', HEX('Notes'),
       HEX(DATE_FORMAT(DATE '2020-01-01' + INTERVAL (seq MOD 2000) DAY, '%Y-%m-%d')),
       HEX('09:30:00'), HEX(CONCAT('Filed ', seq MOD 97))
FROM seq_1_to_100000;
SQL

yardstick=$QV_BRIDGE_FILES/bench-yardstick.php
cat >"$yardstick" <<'PHP'
<?php
$c = require __DIR__ . '/dosql.config.php';
$db = new mysqli($c['host'], $c['user'], $c['password'], $c['database'], (int)$c['port']);
$db->set_charset('utf8mb4');
$result = $db->query(rawurldecode(substr(file_get_contents('php://input'), 4)), MYSQLI_USE_RESULT);
header('Content-Type: text/xml; charset=utf-8');
while (ob_get_level() > 0 && ob_end_flush()) {
}
$lines = ["<?xml version=\"1.0\"?>\n<rows>"];
$size = 0;
while (($row = $result->fetch_row()) !== null) {
    $lines[] = $line = '<row><c>' . implode('</c><c>', $row) . "</c></row>\n";
    $size += strlen($line);
    if ($size >= 65536) {
        echo preg_replace('~<c></c>~', '<c/>', implode('', $lines));
        $lines = [];
        $size = 0;
    }
}
echo preg_replace('~<c></c>~', '<c/>', implode('', $lines)), '</rows>';
PHP
trap 'rm -f "$yardstick"' EXIT
base=${QV_BRIDGE_URL%%/dosql.php*}
body="sql=SELECT%20*%20FROM%20$table"
fetch() { curl -sS --fail -X POST -H 'action: 2' --data-binary "$body" -o "$2" -w '%{time_total}' "$1"; }

out=$(mktemp -d)
best() { sort -n | head -1; }
bridge_times=() yard_times=()
for _ in $(seq "$rounds"); do
    yard_times+=("$(fetch "$base/bench-yardstick.php" "$out/yard.xml")")
    bridge_times+=("$(fetch "$QV_BRIDGE_URL" "$out/bridge.xml")")
done
cmp -s "$out/yard.xml" "$out/bridge.xml" || { echo "the replies differ" >&2; exit 1; }
size=$(stat -c %s "$out/bridge.xml")
sha=$(sha256sum <"$out/bridge.xml" | cut -c1-16)
rm -rf "$out"
sql -e "DROP TABLE $table"
echo "reply of 100000 records: $size bytes, sha256 $sha..."
echo "bridge    s (min/median/max): $(rounds_stats "${bridge_times[@]}")"
echo "yardstick s (min/median/max): $(rounds_stats "${yard_times[@]}")"
ratios=$(rounds_ratios "$(printf '%s\n' "${bridge_times[@]}")" "$(printf '%s\n' "${yard_times[@]}")")
echo "ratio (min/median/max): $ratios"
