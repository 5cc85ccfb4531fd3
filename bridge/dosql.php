<?php
// The bridge between the desktop program and a MySQL/MariaDB database. Every request is one
// POST; the headers "action", "dbtable", "Filename" and "Dbname" say what to do, the body
// carries the statement, the file names or the file itself. Statements arrive in the program's
// GBK text, percent-encoded byte by byte with "&" and "+" left as they are, so the body is
// decoded here rather than by PHP's form parser. Replies are UTF-8.

declare(strict_types=1);

const ACT_EXEC = '1';
const ACT_QUERY = '2';
const ACT_UPLOAD = '3';
const ACT_COPY_FILE = '4';
const ACT_DELETE_FILE = '5';
const ACT_TABLE_EXISTS = '7';
const ACT_PING = '9';

// The largest upload the bridge stores unless its configuration says otherwise: the program's
// own limit of 8 MB (8 388 608 bytes) and 1 MB to spare, as post_max_size = 9M gives a form
// around such a file.
const UPLOAD_LIMIT = 9 * 1024 * 1024;

// Extensions a web server might run as a program instead of serving as a file. Servers that
// take any dot-separated part as an extension run "x.php.jpg" as PHP, so every part counts.
const SCRIPT_EXTENSIONS = '/^(php\d*|phtml|phar|pht|phps|pgif|inc|cgi|fcgi|pl|py|rb|sh|asp|aspx|asa|'
    . 'asax|ascx|ashx|asmx|axd|cshtml|vbhtml|svc|soap|jsp|jspx|jsf|cfm|cfml|shtml|shtm|stm|'
    . 'htaccess|htpasswd)\z/i';

// Names that configure the web server or PHP for the folder they lie in, and device names
// that Windows servers open as devices.
const SERVER_NAMES = '/^(web\.config|php\d*\.ini|user\.ini|httpd\.conf|lighttpd\.conf|nginx\.conf|'
    . '(con|prn|aux|nul|com\d|lpt\d)(\..*)?)\z/i';

// Written into the storage root: for Apache, nothing stored below it runs as a program or
// shows in a browser as a page of the bridge's site, and a link planted below it is not
// followed. Every file is a download; HTML, SVG, XHTML, HTA and XML (in any dot-separated
// part of the name, as Apache reads types) are sent with a neutral type.
const STORE_GUARD_NAME = '.htaccess';
const STORE_GUARD = <<<'GUARD'
# Written by the bridge script: files stored below this folder are data, never programs,
# and always downloads. Apache reads this file only where AllowOverride allows Options and
# FileInfo.
Options -ExecCGI -Includes -FollowSymLinks
<IfModule mod_php.c>
    php_flag engine off
</IfModule>
<IfModule mod_php7.c>
    php_flag engine off
</IfModule>
<FilesMatch ".">
    SetHandler none
</FilesMatch>
<FilesMatch "(?i)\.(html?|xhtml?|xht|shtml?|svgz?|hta|xml|xsl|xslt|mht|mhtml)(\.|$)">
    ForceType application/octet-stream
</FilesMatch>
<IfModule mod_headers.c>
    Header set X-Content-Type-Options "nosniff"
    Header set Content-Disposition "attachment"
</IfModule>

GUARD;

// Guards that earlier versions of this script wrote (SHA-1 of the whole file): one of these is
// brought up to date; any other was changed by the administrator and is kept.
const FORMER_STORE_GUARDS = ['37a09bf915abc8b16c9d86ecee4cf1b7fe647ffb',
                             '17945a54faae8e6e0cc20d523d39a1c1cdcb6d99'];

// A request the bridge does not carry out; its code is the reply's status (400 unless given).
final class Refusal extends Exception
{
}

function reply(int $status, string $text, string $type = 'text/plain'): void
{
    http_response_code($status);
    header('Content-Type: ' . $type . '; charset=utf-8');
    header('Content-Length: ' . strlen($text));
    echo $text;
}

function load_config(): array
{
    $file = __DIR__ . '/dosql.config.php';
    if (!is_file($file)) {
        throw new RuntimeException('the bridge is not configured (dosql.config.php is missing)');
    }
    $config = require $file;
    if (!is_array($config) || !is_plain_name((string)($config['database'] ?? ''))) {
        throw new RuntimeException('the configured database name is not a plain identifier');
    }
    $config += ['host' => '127.0.0.1', 'port' => 3306, 'socket' => '', 'user' => '',
                'password' => '', 'access_key' => '', 'files_dir' => '',
                'upload_limit' => UPLOAD_LIMIT];
    // Stored files lie in "<root>/<database>/<table>/"; "<root>/<database>" is the storage
    // root. An administrator may make it a link (the store on another disk), so it is resolved
    // here, once; links below it are refused.
    $root = ($config['files_dir'] !== '' ? rtrim($config['files_dir'], '/') : __DIR__)
        . '/' . $config['database'];
    $config['storage_root'] = realpath($root) ?: $root;
    return $config;
}

function is_plain_name(string $name): bool
{
    // \z, not $: "$" also matches before a trailing line break.
    return preg_match('/^[A-Za-z0-9_]{1,64}\z/', $name) === 1;
}

// A file name of one folder level: no separators, no "..", no ";" (which some servers take
// as the end of the name: "x.php;.jpg" runs as x.php), not hidden, no control characters,
// no trailing dot or blank (which Windows servers strip: "x.php." is "x.php" there), no
// extension a web server would run in any of its dot-separated parts, and no name that
// configures the server.
function is_plain_file_name(string $name): bool
{
    if ($name === '' || strlen($name) > 200 || $name[0] === '.' || str_contains($name, '..')
        || strpbrk($name, "/\\:;") !== false || preg_match('/[\x00-\x1F\x7F]/', $name) === 1
        || preg_match('/[. ]\z/', $name) === 1 || preg_match(SERVER_NAMES, $name) === 1) {
        return false;
    }
    foreach (array_slice(explode('.', $name), 1) as $extension) {
        if (preg_match(SCRIPT_EXTENSIONS, trim($extension)) === 1) {
            return false;
        }
    }
    return true;
}

function require_table(string $table): string
{
    if (!is_plain_name($table)) {
        throw new Refusal('the table name is not a plain identifier');
    }
    return $table;
}

function require_file_name(string $name): string
{
    if (!is_plain_file_name($name)) {
        throw new Refusal('the file name is not allowed: ' . $name);
    }
    return $name;
}

function files_folder(array $config, string $table): string
{
    return $config['storage_root'] . '/' . $table;
}

// A folder or file below the storage root that is a symbolic link would carry writes out of
// the store.
function refuse_link(string $path): void
{
    if (is_link($path)) {
        throw new Refusal('the store holds a symbolic link: ' . basename($path));
    }
}

// Writes a new file from a stream: into a file of its own that did not exist (never through a
// link lying in wait), then renamed over the target, which replaces a link there instead of
// writing through it. A stream longer than $limit bytes is refused and leaves the target as
// it was.
function store_stream($in, string $target, ?int $limit = null): void
{
    $partial = $target . '.part' . getmypid();
    @unlink($partial);
    $out = @fopen($partial, 'xb');
    if ($out === false) {
        throw new RuntimeException('cannot store the file');
    }
    $copied = stream_copy_to_stream($in, $out, $limit === null ? null : $limit + 1);
    $tooLarge = $copied !== false && $limit !== null && $copied > $limit;
    if (!fclose($out) || $copied === false || $tooLarge || !rename($partial, $target)) {
        @unlink($partial);
        throw $tooLarge ? too_large($limit) : new RuntimeException('cannot store the file');
    }
}

function too_large(int $limit): Refusal
{
    return new Refusal('the file is larger than the bridge takes (' . $limit . ' bytes)', 413);
}

// Makes a register's folder for storing, and the storage root's guard when it is missing or
// one this script wrote before (one the administrator changed is kept).
function ensure_store_folder(array $config, string $folder): void
{
    refuse_link($folder);
    if (!is_dir($folder) && !mkdir($folder, 0775, true) && !is_dir($folder)) {
        throw new RuntimeException('cannot create the folder for stored files');
    }
    $guard = $config['storage_root'] . '/' . STORE_GUARD_NAME;
    if (is_link($guard) || !is_file($guard)
        || in_array(sha1_file($guard), FORMER_STORE_GUARDS, true)) {
        $in = fopen('php://memory', 'w+b');
        fwrite($in, STORE_GUARD);
        rewind($in);
        try {
            store_stream($in, $guard);
        } catch (RuntimeException $e) {
            throw new RuntimeException('cannot write ' . STORE_GUARD_NAME . ' into the storage folder');
        } finally {
            fclose($in);
        }
    }
}

function request_header(string $name): string
{
    return (string)($_SERVER['HTTP_' . strtoupper($name)] ?? '');
}

// The value of the body's only line "<name>=<value>", percent-decoded without turning "+" into
// a blank.
function form_value(string $body, string $name): string
{
    if (!str_starts_with($body, $name . '=')) {
        throw new Refusal('the request carries no ' . $name);
    }
    return rawurldecode(substr($body, strlen($name) + 1));
}

function connect(array $config, ?string $database): mysqli
{
    mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
    $db = new mysqli(
        $config['socket'] !== '' ? 'localhost' : (string)$config['host'],
        (string)$config['user'],
        (string)$config['password'],
        $database ?? (string)$config['database'],
        (int)$config['port'],
        $config['socket'] !== '' ? (string)$config['socket'] : null
    );
    $db->set_charset('utf8mb4');
    return $db;
}

function statement_text(string $body): string
{
    $sql = iconv('CP936', 'UTF-8', form_value($body, 'sql'));
    if ($sql === false) {
        throw new Refusal('the statement is not GBK text');
    }
    return $sql;
}

// XML text that is plain ASCII: markup characters escaped, other characters as references,
// so the reply reads the same whatever encoding the reader assumes.
function xml_text(string $value): string
{
    $text = htmlspecialchars($value, ENT_XML1 | ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    $text = preg_replace('/[\x00-\x08\x0B\x0C\x0E-\x1F]/', '?', $text);
    $text = str_replace("\r", '&#13;', $text);
    return preg_replace_callback('/[^\x00-\x7F]/u', static function (array $m): string {
        return '&#' . unpack('N', iconv('UTF-8', 'UCS-4BE', $m[0]))[1] . ';';
    }, $text);
}

function run_exec(array $config, string $body): void
{
    $db = connect($config, null);
    $result = $db->query(statement_text($body));
    if ($result instanceof mysqli_result) {
        $result->free();
    }
    $id = $db->insert_id;
    reply(200, $id ? 'id:(' . $id . ')' : 'ok');
}

// Whether xml_text() would leave the text as it is, answered without looking at each byte in
// PHP: in strict mode base64_decode() accepts only letters, digits, "+", "/", a closing "=" and
// the blanks, tabs, line feeds and carriage returns it skips, all of them plain XML text but the
// carriage return. Stored values (hexadecimal text, dates, times, numbers) pass; any other text
// is still answered correctly, only more slowly, by xml_text().
function is_plain_text(string $text): bool
{
    // The decoder also refuses a last group of four with one character in it.
    if (strlen($text) % 4 === 1) {
        $text .= 'A';
    }
    return base64_decode($text, true) !== false && !str_contains($text, "\r");
}

// One row as the reply writes it: a row of plain text (a row has at least one column) in one
// piece, whose empty columns reply_block() closes; any other row value by value.
function row_xml(array $row): string
{
    if (is_plain_text(implode('', $row))) {
        return '<row><c>' . implode('</c><c>', $row) . "</c></row>\n";
    }
    $line = '<row>';
    foreach ($row as $value) {
        if ($value === null || $value === '') {
            $line .= '<c/>';
        } elseif (is_plain_text($value)) {
            $line .= '<c>' . $value . '</c>';
        } else {
            $line .= '<c>' . xml_text((string)$value) . '</c>';
        }
    }
    return $line . "</row>\n";
}

// The size of the blocks the reply goes out in: the program reads a block while the next one is
// made, and the reply never lies whole in memory.
const REPLY_BLOCK = 65536;

function run_query(array $config, string $body): void
{
    // A reply's rows are read from the database in pieces of up to 256 KiB instead of 32 KiB:
    // an eighth of the waits and reads. Set before connecting, which is when it is taken; a host
    // that disables ini_set() keeps its own size.
    if (function_exists('ini_set')) {
        ini_set('mysqlnd.net_read_buffer_size', '262144');
    }
    $db = connect($config, null);
    $result = $db->query(statement_text($body), MYSQLI_USE_RESULT);
    if (!($result instanceof mysqli_result)) {
        reply(200, 'error: the statement returns no rows');
        return;
    }
    header('Content-Type: text/xml; charset=utf-8');
    // The blocks go straight to the web server: an output buffer (php.ini's output_buffering)
    // would copy each of them once more.
    while (ob_get_level() > 0 && ob_end_flush()) {
    }
    // Each row is first written as plain text, and a block's values are tested all at once. A
    // block is kept as a list of rows and joined once: text that grows a row at a time would be
    // copied again each time it outgrows its memory. The document's start goes out with the
    // first block.
    $start = "<?xml version=\"1.0\"?>\n<rows>";
    $rows = [];
    $lines = [];
    $values = [];
    $size = 0;
    while (($row = $result->fetch_row()) !== null) {
        $rows[] = $row;
        $values[] = implode('', $row);
        $lines[] = $line = '<row><c>' . implode('</c><c>', $row) . "</c></row>\n";
        $size += strlen($line);
        if ($size >= REPLY_BLOCK) {
            echo $start, reply_block($rows, $lines, $values);
            $start = '';
            $rows = [];
            $lines = [];
            $values = [];
            $size = 0;
        }
    }
    $result->free();
    echo $start, reply_block($rows, $lines, $values), '</rows>';
}

// The block's rows written as plain text, or written again row by row when any of their values
// is not plain. "<c></c>" is then only ever an empty column of a plain row, since every "<" of a
// value is escaped: one literal pattern, which PCRE finds faster than str_replace() does in text
// full of "<", makes them all "<c/>".
function reply_block(array $rows, array $lines, array $values): string
{
    if (!is_plain_text(implode('', $values))) {
        $lines = array_map('row_xml', $rows);
    }
    return preg_replace('~<c></c>~', '<c/>', implode('', $lines));
}

function run_upload(array $config, string $table): void
{
    $folder = files_folder($config, require_table($table));
    $name = require_file_name(request_header('Filename'));
    // The raw body is bounded by no PHP setting: the bridge's own limit is checked before
    // anything is written, and again while the body is read (a body without a length).
    $limit = (int)$config['upload_limit'];
    $length = (string)($_SERVER['CONTENT_LENGTH'] ?? '');
    if ($length !== '' && (!ctype_digit($length) || (int)$length > $limit)) {
        throw too_large($limit);
    }
    ensure_store_folder($config, $folder);
    $in = fopen('php://input', 'rb');
    try {
        store_stream($in, $folder . '/' . $name, $limit);
    } finally {
        fclose($in);
    }
    reply(200, 'ok');
}

// "<records table>/<file name>" as a path in the store.
function stored_path(array $config, string $spec): string
{
    $parts = explode('/', $spec);
    if (count($parts) !== 2) {
        throw new Refusal('a stored file is named "<table>/<file>": ' . $spec);
    }
    return files_folder($config, require_table($parts[0])) . '/' . require_file_name($parts[1]);
}

function run_copy(array $config, string $body): void
{
    $separator = strpos($body, '&Tofile=');
    if ($separator === false) {
        throw new Refusal('the request carries no Tofile');
    }
    $from = stored_path($config, form_value(substr($body, 0, $separator), 'Fromfile'));
    $to = stored_path($config, form_value(substr($body, $separator + 1), 'Tofile'));
    // A link is never read either: it could show a file from outside the store.
    refuse_link(dirname($from));
    refuse_link($from);
    if (!is_file($from)) {
        reply(200, 'error: no such stored file');
        return;
    }
    ensure_store_folder($config, dirname($to));
    $in = @fopen($from, 'rb');
    if ($in === false) {
        throw new RuntimeException('cannot copy the file');
    }
    try {
        store_stream($in, $to);
    } finally {
        fclose($in);
    }
    reply(200, 'ok');
}

function run_delete(array $config, string $table, string $body): void
{
    $folder = files_folder($config, require_table($table));
    // "<ID>" deletes every stored file of the record; "<ID>_x_<field>" only that field's file,
    // whatever its extension. Nothing deletes a whole table's files: a cleared or deleted
    // register keeps them.
    $spec = form_value($body, 'Delfile');
    if (preg_match('/^[0-9]{1,20}(_x_[0-9A-Fa-f]{1,512})?\z/', $spec, $parts) !== 1) {
        throw new Refusal('Delfile is a record ID, or a record ID and a field');
    }
    refuse_link($folder);
    $whole = count($parts) === 1;
    $deleted = 0;
    foreach (is_dir($folder) ? scandir($folder) : [] as $name) {
        $matches = $whole ? str_starts_with($name, $spec . '_x_')
                          : ($name === $spec || str_starts_with($name, $spec . '.'));
        if ($matches && is_file($folder . '/' . $name)) {
            $deleted += unlink($folder . '/' . $name) ? 1 : 0;
        }
    }
    reply(200, 'deleted:' . $deleted);
}

function run_table_exists(array $config, string $table): void
{
    $db = connect($config, null);
    $query = $db->prepare('SELECT COUNT(*) FROM information_schema.TABLES '
        . 'WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?');
    $query->bind_param('s', $table);
    $query->execute();
    $count = (int)$query->get_result()->fetch_row()[0];
    reply(200, $count > 0 ? '1' : '0');
}

function run_ping(array $config): void
{
    $dbname = request_header('Dbname');
    $db = connect($config, null);
    if ($dbname !== '') {
        $db->select_db($dbname);
    }
    reply(200, 'ookk');
}

function handle(): void
{
    $config = load_config();
    $key = (string)$config['access_key'];
    if ($key !== '' && !hash_equals($key, (string)($_GET['key'] ?? ''))) {
        reply(403, 'error: access denied');
        return;
    }
    if (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
        reply(405, 'error: the bridge answers POST requests only');
        return;
    }
    $action = request_header('action');
    $table = request_header('dbtable');
    $body = $action === ACT_UPLOAD ? '' : (string)file_get_contents('php://input');
    switch ($action) {
        case ACT_EXEC:
            run_exec($config, $body);
            break;
        case ACT_QUERY:
            run_query($config, $body);
            break;
        case ACT_UPLOAD:
            run_upload($config, $table);
            break;
        case ACT_COPY_FILE:
            run_copy($config, $body);
            break;
        case ACT_DELETE_FILE:
            run_delete($config, $table, $body);
            break;
        case ACT_TABLE_EXISTS:
            run_table_exists($config, $table);
            break;
        case ACT_PING:
            run_ping($config);
            break;
        default:
            throw new Refusal('unknown action "' . $action . '"');
    }
}

try {
    handle();
} catch (Refusal $e) {
    reply($e->getCode() ?: 400, 'error: ' . $e->getMessage());
} catch (mysqli_sql_exception $e) {
    // A failed write must fail the request, or the program takes it for done. A failed query
    // is an answer whose text is not a document: its callers show their own error code.
    reply(request_header('action') === ACT_EXEC ? 500 : 200, 'error: ' . $e->getMessage());
} catch (Throwable $e) {
    reply(500, 'error: ' . $e->getMessage());
}
