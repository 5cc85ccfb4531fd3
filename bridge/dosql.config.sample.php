<?php
// Configuration of the bridge. Copy this file to dosql.config.php beside dosql.php and fill
// it in; dosql.config.php is read on every request.
return [
    // The MySQL/MariaDB server. Give either host and port, or socket (a local server).
    'host' => '127.0.0.1',
    'port' => 3306,
    'socket' => '',
    'user' => 'quarndex',
    'password' => 'change me',
    // The database every statement runs in; the program's server settings save the name
    // ZEPDatabase unless its option.ini names another. Attachment files are stored beside this
    // script in a folder of this name, one sub-folder per records table.
    'database' => 'ZEPDatabase',
    // When not empty, every request must carry ?key=<access_key> in its address, that is the
    // bridge address entered in the program's server settings ends in "dosql.php?key=...".
    // Use letters and digits only.
    'access_key' => '',
    // Where the database folders of attachment files go; empty means beside this script,
    // which is where the program fetches them from.
    'files_dir' => '',
    // The largest attachment upload stored, in bytes; a larger one is refused (status 413)
    // before anything is written, and the program shows the failure. PHP's post_max_size does
    // not bound an upload (its body is not a form), so this is the server's only limit. The
    // program itself sends no file over 8 MB (8388608 bytes).
    'upload_limit' => 9 * 1024 * 1024,
];
